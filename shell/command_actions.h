// What a start at the DOS prompt does instead of loading: the help, the
// unload of the resident copy, the refusal of an unknown argument. Each
// writes its lines to DOS's standard output, after the title block, and
// yields the exit code.
#pragma once
#include "shell/command_line.h"

ExitCode RunStartAction(const CommandLine& cl);
