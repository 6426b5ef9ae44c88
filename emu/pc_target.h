// The emulated PC as a scenario target.
//
// Machine settings it knows (the scenario's first step):
//   dos=2.11|3.00|3.30|5.00|10.00   (any major.minor)   the DOS version
//   video=0|1|2|3|7|4|6|12|13                           the video mode at start (hex for 12, 13)
//   adapter=vga|ega|cga|mda                             what the video BIOS knows
//   mouse=yes|no|silent                                 a driver; none (vector 0:0); an IRET
//   keyboard=101|84                                     the enhanced-keyboard bit at 0040:0096
//   disk=idle|busy|N                                    ticks each interrupt 13h call takes (busy: 18)
//   ipt=N                                               instructions per timer tick
//   ems=no|yes|3.2                                      an EMS driver: none; LIM 4.0; LIM 3.2
//   codepage=N                                          DOS's code page (6601h, DOS 3.30 on): 866 by default
#pragma once
#include <memory>
#include "emu/pc.h"
#include "emu/scenario/target.h"

namespace emu {

bool ConfigureFromSettings(const scenario::MachineSettings& s, PcConfig& config, std::string& error);

class PcTarget : public scenario::Target {
public:
    explicit PcTarget(std::vector<std::string> folders = {}) : folders_(std::move(folders)) {}

    bool Start(const scenario::MachineSettings& settings, std::string& error) override;
    void KeyDown(uint8_t scan, bool extended) override { pc_->KeyDown(scan, extended); }
    void KeyUp(uint8_t scan, bool extended) override { pc_->KeyUp(scan, extended); }
    void Settle() override { pc_->Settle(); }
    void Ticks(int n) override { pc_->Ticks(n); }
    bool RunCommand(const std::string& line, std::string& error) override { return pc_->RunCommand(line, &error); }
    int LastExitCode() override { return pc_->LastExitCode(); }
    bool Eject(const std::string&, std::string&) override
    {
        pc_->EjectDiskette();
        return true;
    }
    scenario::ScreenImage Screen() override { return pc_->Screen(); }
    std::vector<scenario::ToneRecord> TakeTones(bool& supported) override;
    std::string Diagnostics() override { return pc_->Diagnostics(); }
    void Type(const std::string& text) override { pc_->Type(text); }
    bool MoveMouse(int row, int col, std::string& error) override;
    bool Font(scenario::FontImage& out, std::string& why) override;

    Pc& GetPc() { return *pc_; }
    bool Started() const { return pc_ != nullptr; }

private:
    std::vector<std::string> folders_;
    std::unique_ptr<Pc> pc_;
};

} // namespace emu
