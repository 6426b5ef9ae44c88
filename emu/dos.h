// The emulated PC's DOS: interrupt 21h and its data, kept in the machine's
// memory as DOS keeps them: memory control blocks, program segment
// prefixes, the InDOS flag and the critical-error flag beside it, the disk
// transfer area, the vectors. The console input functions wait in the ROM
// (emu/rom/rom.S) and come here in steps; programs are loaded by the
// command prompt (emu/shell.cpp).
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "platform/regs.h"

namespace emu {

class Machine;

// The CPU's code and stack pointers, for the services that switch them
// (a program's start and end). Without a CPU there is none (nullptr).
struct CpuFrame {
    uint16_t cs, ip, ss, sp;
};

// DOS's own data segment and the shell's memory, at fixed places.
constexpr uint16_t DosDataSegment = 0x0070;
constexpr uint16_t FirstMcbSegment = 0x0100;
constexpr uint16_t MemoryTopSegment = 0xA000;   // 640 KiB
constexpr uint16_t McbOwnerFree = 0x0000, McbOwnerDos = 0x0008;
// With upper memory in DOS's chain (DOS 5 and later), the conventional
// chain ends one paragraph short of 640 KiB: the header at 9FFFh is the
// first of the upper chain (dos_upper_memory.cpp).
constexpr uint16_t UpperHeadSegment = 0x9FFF;

struct ExitRecord {
    bool valid = false;
    uint8_t code = 0;
    uint8_t type = 0;   // 0 normal, 1 Ctrl-C, 2 critical error, 3 stayed resident
};

struct DosMemoryBlock {
    uint16_t mcb;       // segment of the control block; the memory starts one paragraph above
    uint16_t owner;     // PSP segment, 0 free, 8 DOS
    uint16_t size;      // paragraphs
    char name[9];
};

class Dos {
public:
    explicit Dos(Machine& m) : m_(m) {}

    // DOS as loaded at boot: its data, the version given, the memory
    // chain (DOS, then one free block up to 640 KiB).
    void Reset(uint8_t major, uint8_t minor);
    uint8_t Major() const { return major_; }
    uint8_t Minor() const { return minor_; }

    // Interrupt 21h. `frame` carries the CPU's code and stack pointers for
    // the functions that end a program; without it they only record.
    void Int21(Regs& r, CpuFrame* frame);
    void Int20(Regs& r, CpuFrame* frame);

    // InDOS and the critical-error flag (ErrorMode); the latter lies by the
    // version: the byte after InDOS on 2.x, the byte before from 3.10 on
    // (4.00 and later too) and on 3.00 with InDOS at 019Ch, the InDOS byte
    // itself on 3.01 to 3.09.
    uint16_t InDosOffset() const { return inDosOffset_; }
    uint16_t CriticalErrorOffset() const { return critOffset_; }
    uint8_t InDos() const;
    void SetInDos(uint8_t v);
    void EnterDos();
    void LeaveDos();
    void SetCriticalError(uint8_t v);

    // --- memory control blocks ---------------------------------------------
    // DOS functions 48h, 49h, 4Ah; an error code (7 chain damaged, 8 not
    // enough, 9 bad block) or 0.
    uint16_t Allocate(uint16_t paragraphs, uint16_t owner, uint16_t& segment, uint16_t& largest);
    uint16_t Free(uint16_t segment);
    uint16_t Resize(uint16_t segment, uint16_t paragraphs, uint16_t& largest);
    std::vector<DosMemoryBlock> MemoryBlocks() const;
    uint32_t FreeParagraphs() const;     // all free blocks together
    uint16_t LargestFreeBlock() const;
    bool ChainIntact() const;
    void SetBlockName(uint16_t segment, const char* name);

    // --- upper memory (DOS 5 and later: DOS=UMB) -------------------------------
    // Upper memory from `start` (its first header) for `paragraphs`, in the
    // chain behind a DOS block at 9FFFh that covers A000h up to it; not
    // linked, as DOS starts. Called after Reset.
    void AddUpperMemory(uint16_t start, uint16_t paragraphs);
    bool HasUpperMemory() const { return upperStart_ != 0; }
    bool UpperLinked() const { return upperLinked_; }
    // Function 5803h: the last conventional header becomes 'M' or 'Z'.
    bool LinkUpper(bool on);
    // The blocks above 640 KiB, linked or not.
    std::vector<DosMemoryBlock> UpperBlocks() const;
    uint16_t AllocationStrategy() const { return strategy_; }
    void SetAllocationStrategy(uint16_t s) { strategy_ = s; }

    // --- processes ------------------------------------------------------------
    uint16_t CurrentPsp() const { return psp_; }
    void SetCurrentPsp(uint16_t psp) { psp_ = psp; }
    // The disk transfer area: segment, offset.
    uint16_t DtaSegment() const { return dtaSeg_; }
    uint16_t DtaOffset() const { return dtaOff_; }
    // Builds a process for a .COM image: environment and program blocks,
    // the PSP with its command tail; the parent is the current process.
    // Sets the frame to the program's entry. False when memory is short.
    bool ExecCom(const std::vector<uint8_t>& image, const std::string& path, const std::string& tail,
                 uint16_t returnCs, uint16_t returnIp, CpuFrame& frame, Regs& r);
    const ExitRecord& LastExit() const { return lastExit_; }
    // Ends the current program as a fault does (after "Divide overflow").
    void Abort(CpuFrame* frame) { Terminate(0, 1, 0, frame); }
    // Instructions that loaded code into memory, for the CPU's translation cache.
    void (*codeWritten)(void* ctx, uint32_t linear, uint32_t size) = nullptr;
    void* codeWrittenCtx = nullptr;

    // The shell's process, made at boot: its PSP, environment, and stack.
    uint16_t MakeShellProcess();

    // --- console input in steps, driven by the ROM ------------------------
    // Entry of 01h/07h/08h/0Ah with the caller's registers; true when the
    // answer is already there (the second half of an extended key).
    bool InputBegin(const Regs& r);
    // One key word from int 16h; true when the input is complete.
    bool InputKey(uint16_t keyword);
    // Leaving: AL is the character for 01h/07h/08h.
    void InputEnd(Regs& r);

    // Console output as DOS writes it (through the BIOS teletype).
    void WriteChar(uint8_t c);
    void WriteText(const std::string& s);

    // The extended error (function 59h): the error code of the last call that failed.
    uint16_t LastError() const { return lastError_; }

    // --- drive A: and DOS's critical error (dos_critical_error.cpp) -------
    // Drive A: holds a diskette (with no files on it) until it is taken out;
    // then a create or open there is a critical error, which the ROM's path
    // of 3Ch/3Dh brings to interrupt 24h in these steps.
    void SetDisketteIn(bool in) { disketteIn_ = in; }
    bool DisketteIn() const { return disketteIn_; }
    void DriveCallBegin() { EnterDos(); }
    void DriveCallEnd() { LeaveDos(); }
    // True when the drive the call names answers. Otherwise the critical
    // error begins: its flag set, InDOS lowered, and AH (what may be
    // answered, where), AL (the drive) and DI (the error) as interrupt 24h
    // gets them.
    bool DriveReady(Regs& r);
    // The handler's answer in AL: the flag cleared and InDOS raised again;
    // true to ask the drive again. Abort ends the program (frame), Fail
    // (and Ignore) makes the call fail.
    bool CriticalAnswer(const Regs& r, CpuFrame* frame);
    // The prompt's own handler: the question, then the key typed (AL), true
    // with the answer in AL when it is one of those offered.
    void AskCriticalQuestion();
    bool CriticalKey(Regs& r);

    // --- files (dos_files.cpp) ---------------------------------------------
    // Drive C: holds only the files that the prompt's output redirection
    // writes (COMMAND > FILE, >> FILE), kept by their 8.3 names in
    // capitals. A file is opened into the system file table behind the
    // three devices (0 AUX, 1 CON, 2 PRN); OpenForOutput gives its entry,
    // which a handle of a process then names (RedirectOutput).
    uint8_t OpenForOutput(const std::string& name, bool append);
    void CloseFile(uint8_t sft);
    // The current process's standard output (handle 1) goes to `sft`.
    void RedirectOutput(uint8_t sft);
    // A file's bytes, or null when there is no such file.
    const std::string* FileContents(const std::string& name) const;

private:
    uint16_t lastError_ = 0;
    // Drive A: by the path at DS:DX.
    bool NamesDriveA(const Regs& r) const;
    // Function 3Ch/3Dh: the diskette's answer, or the handler's.
    void CreateOrOpen(Regs& r);
    std::string CriticalQuestion() const;
    void Terminate(uint8_t code, uint8_t type, uint16_t keepParagraphs, CpuFrame* frame);
    uint16_t McbNext(uint16_t mcb) const;
    void WriteMcb(uint16_t mcb, char kind, uint16_t owner, uint16_t size);
    void MergeFree();
    void MergeFreeFrom(uint16_t first);
    // The chain from its first header; `throughUpper` goes on into upper
    // memory when it is not linked (DOS finds a block by its header alone).
    std::vector<DosMemoryBlock> Blocks(bool throughUpper) const;
    std::vector<DosMemoryBlock> BlocksFrom(uint16_t first) const;
    uint16_t ChainEnd() const;
    void Int58(Regs& r);
    void CodePage(Regs& r);   // 66h
    // Function 40h on a handle of the current process.
    void WriteHandle(Regs& r);
    bool IsOpenFile(uint8_t sft) const;
    void SetVersionLayout();

    struct Input {
        uint8_t function;
        uint16_t ds, dx;   // the 0Ah buffer
        uint8_t result;
    };

    Machine& m_;
    uint8_t major_ = 5, minor_ = 0;
    uint16_t inDosOffset_ = 0, critOffset_ = 0;
    uint16_t psp_ = 0;
    uint16_t upperStart_ = 0, upperParagraphs_ = 0;
    bool upperLinked_ = false;
    uint16_t strategy_ = 0;
    uint16_t dtaSeg_ = 0, dtaOff_ = 0;
    uint8_t breakFlag_ = 0;
    bool verifyFlag_ = false;
    ExitRecord lastExit_;
    std::vector<Input> inputs_;
    int pendingScan_ = -1;   // second byte of an extended key for 01h/07h/08h
    bool disketteIn_ = true;
    uint8_t criticalAllowed_ = 0;   // interrupt 24h's AH: the answers offered
    bool failAnswered_ = false;     // the handler answered Fail (or Ignore): the call fails
    std::map<std::string, std::string> files_;
    std::vector<std::string> openFiles_;   // system file table entries from 3 on: the file's name, "" closed
};

} // namespace emu
