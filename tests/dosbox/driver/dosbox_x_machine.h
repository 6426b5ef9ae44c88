// DOSBox-X, the WebAssembly build of the npm package `emulators` run
// headless by node (dosbox-x.js beside this file), driven as DOSBox is: keys
// in, screenshots out, read through glyphs calibrated on DOSBox-X's own font.
// Its DOS is not DOSBox 0.74's: DOS 5.00 with its own memory chain, EMS, XMS
// and upper memory.
//
// node speaks a line protocol on its standard input and output (see
// dosbox-x.js); what DOS writes to its console comes along and is kept for
// failure reports.
#pragma once
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "tests/dosbox/driver/frames.h"
#include "tests/dosbox/driver/picture.h"
#include "tests/dosbox/driver/screen_machine.h"

namespace dosbox {

class DosboxXMachine : public ScreenMachine {
public:
    DosboxXMachine() : ScreenMachine("DOSBox-X") {}
    ~DosboxXMachine() override { Stop(); }

    // Starts node with DOSBox-X and waits for the DOS prompt on a clear
    // screen (calibrating the glyphs first when the cache is missing).
    bool Start(const MachineOptions& options, std::string* error) override;
    void Stop();

    // Key events: a code of sendKeyEvent and down (true) or up, sent
    // `gapMs` apart in the order given.
    using KeyEvent = std::pair<int, bool>;
    bool SendKeys(const std::vector<KeyEvent>& events, int gapMs, std::string* error);
    // The mouse to a point of the screen, each coordinate a fraction of its
    // width and height (0 to 1), as the emulator's absolute motion takes it.
    bool MoveMouse(double x, double y, std::string* error);

    // After keys: waits for their change on the screen, then settles.
    bool SettleAfterKeys(bool* changed, std::string* error) override;

    // What DOS wrote to its console and what node and DOSBox-X reported.
    std::string LogTail() const;

private:
    bool PrepareDrive(std::string* error);
    bool Boot(std::string* error);
    bool StartNode(std::string* error);
    void StopNode();
    bool Calibrate(std::string* error);
    bool CalibrateFont(GlyphTable* table, int height, const std::string& file, std::string* error);
    bool AwaitPrompt(int row, std::string* error);
    bool Capture(Image* image, std::string* error) override;
    // DOSBox-X runs inside node, its guest's memory in the WebAssembly memory.
    pid_t EmulatorPid() const override { return node_; }
    bool TypeLine(const std::string& text, std::string* error);
    bool Request(const std::string& line, std::string* error);
    // Waits until what DOS wrote to its console holds `text` (compared in
    // capitals).
    bool AwaitConsole(const std::string& text, std::string* error);
    // The next answer of node, taking the console output and reports that
    // come between; false when node ends or says nothing for `timeoutMs`.
    bool ReadAnswer(std::string* line, int timeoutMs, std::string* error);
    bool ReadBytes(size_t n, std::string* bytes, int timeoutMs, std::string* error);
    bool Fill(int timeoutMs);

    std::string workDir_;
    pid_t node_ = -1;
    int toNode_ = -1, fromNode_ = -1;
    std::string input_;     // read from node, not yet taken
    std::string console_;   // what DOS and the emulator wrote
};

} // namespace dosbox
