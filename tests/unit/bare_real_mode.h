// A bare real-mode machine on libunicorn, for test programs that only
// compute: 1 MiB of memory, the .COM at Psp:0100, its input and output in
// a block of memory at DataAddress, and the DOS exit call (int 21h AH=4Ch,
// or int 20h) as the end of the run. The program asks for no other
// service; any other interrupt fails the test. Each vector points at an
// INT of its own number (then IRET) at 0050:vector*4, so a service called
// through the vector table, as intcall calls it, arrives as that INT.
#pragma once
#include <gtest/gtest.h>
#include <unicorn/unicorn.h>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

class BareRealMode {
public:
    static constexpr uint32_t Psp = 0x1000;                   // the program's segment
    static constexpr uint32_t DataAddress = (Psp + 0x1000) * 16;
    static constexpr uint32_t ServiceSegment = 0x0050;        // the INT n; IRET of each vector

    explicit BareRealMode(const char* comPath) : name_(comPath)
    {
        std::ifstream f(comPath, std::ios::binary);
        image_.assign(std::istreambuf_iterator<char>(f), {});
    }
    bool Loaded() const { return !image_.empty(); }

    // Puts `data` at DataAddress, runs the program to its end and reads the
    // same bytes back. Counting instructions (slower) also records the
    // lowest stack pointer of the run.
    void Run(std::vector<uint8_t>& data, bool count)
    {
        uc_engine* uc;
        ASSERT_EQ(uc_open(UC_ARCH_X86, UC_MODE_16, &uc), UC_ERR_OK);
        uc_mem_map(uc, 0, 0x100000, UC_PROT_ALL);
        for (uint32_t n = 0; n < 256; ++n) {
            uint8_t entry[4] = {0xCD, uint8_t(n), 0xCF, 0x90};   // int n; iret
            uint32_t vector = ServiceSegment << 16 | n * 4;
            uc_mem_write(uc, ServiceSegment * 16 + n * 4, entry, sizeof entry);
            uc_mem_write(uc, n * 4, &vector, sizeof vector);
        }
        uint8_t psp[0x100] = {0xCD, 0x20};   // int 20h, as DOS builds it
        uc_mem_write(uc, Psp * 16, psp, sizeof psp);
        uc_mem_write(uc, Psp * 16 + 0x100, image_.data(), image_.size());
        uc_mem_write(uc, DataAddress, data.data(), data.size());
        for (int reg : {UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS}) {
            uint32_t v = Psp;
            uc_reg_write(uc, reg, &v);
        }
        uint32_t sp = 0xFFFE, ip = 0x100;
        uc_reg_write(uc, UC_X86_REG_ESP, &sp);
        uc_reg_write(uc, UC_X86_REG_EIP, &ip);

        exited_ = false;
        instructions = 0;
        lowestSp = 0xFFFF;
        uc_hook intr, code;
        uc_hook_add(uc, &intr, UC_HOOK_INTR, reinterpret_cast<void*>(&OnInterrupt), this, 1, 0);
        if (count) uc_hook_add(uc, &code, UC_HOOK_CODE, reinterpret_cast<void*>(&OnInstruction), this, 1, 0);
        uc_err err = uc_emu_start(uc, Psp * 16 + 0x100, 0xFFFFF, 0, 0);
        EXPECT_EQ(err, UC_ERR_OK) << uc_strerror(err);
        EXPECT_TRUE(exited_) << name_ << " did not end through DOS";
        uc_mem_read(uc, DataAddress, data.data(), data.size());
        uc_close(uc);
    }

    // Of the last run, when it counted.
    uint64_t instructions = 0;
    uint32_t lowestSp = 0xFFFF;

private:
    static void OnInterrupt(uc_engine* uc, uint32_t intno, void* self)
    {
        uint32_t eax = 0, cs = 0;   // unicorn writes a segment register as 16 bits
        uc_reg_read(uc, UC_X86_REG_EAX, &eax);
        uc_reg_read(uc, UC_X86_REG_CS, &cs);
        if (cs != Psp && cs != ServiceSegment)   // run off into memory that holds no code
            ADD_FAILURE() << "int " << std::hex << intno << " from segment " << cs;
        else if ((intno == 0x21 && (eax >> 8 & 0xFF) == 0x4C) || intno == 0x20)
            static_cast<BareRealMode*>(self)->exited_ = true;
        else
            ADD_FAILURE() << "unexpected int " << std::hex << intno << " AX=" << eax;
        uc_emu_stop(uc);
    }
    static void OnInstruction(uc_engine* uc, uint64_t, uint32_t, void* self)
    {
        auto* me = static_cast<BareRealMode*>(self);
        ++me->instructions;
        uint32_t sp;
        uc_reg_read(uc, UC_X86_REG_SP, &sp);
        if (sp < me->lowestSp) me->lowestSp = sp;
    }

    const char* name_;
    std::vector<uint8_t> image_;
    bool exited_ = false;
};
