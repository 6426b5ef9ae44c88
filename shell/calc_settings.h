#pragma once

// The colours, corners and decimals the pop-up menu gives the calculator:
// all of CalcSettings but RuleColour, which is built in.
void WriteMenuCalcSettings();
