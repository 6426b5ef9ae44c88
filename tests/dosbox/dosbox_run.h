// Runs DOSBox headless on a batch of DOS commands and reads back the screen
// that the SCRDUMP fixture wrote at the end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ScreenDump {
    uint8_t mode = 0, columns = 0, rows = 0, cursorCol = 0, cursorRow = 0;
    std::string tag;                 // what the batch passed to SCRDUMP
    std::vector<uint8_t> cells;      // 80 x 25, character then attribute
    uint8_t Char(int row, int col) const { return cells[((row - 1) * 80 + col - 1) * 2]; }
    uint8_t Attr(int row, int col) const { return cells[((row - 1) * 80 + col - 1) * 2 + 1]; }
    std::string RowBytes(int row) const;   // the 80 characters of a row
};

struct DosboxResult {
    bool finished = false;   // DOSBox ended by itself within the time limit
    bool dumped = false;     // SCRDUMP.BIN was written and is well formed
    ScreenDump screen;
};

// The program files (host paths) are copied onto drive C: under their DOS
// names; `batch` runs there after "@echo off", then DOSBox exits.
DosboxResult RunDosbox(const std::vector<std::pair<std::string, std::string>>& files,
                       const std::string& batch, int timeLimitSeconds);
