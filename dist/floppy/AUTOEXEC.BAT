@ECHO OFF
REM A FreeDOS boot floppy that loads ORBISTRAND at every start.
REM This FreeDOS has no DISPLAY, MODE or KEYB: the screen keeps the VGA's
REM own font (code page 437), so ORBISTRAND's Russian texts (code page 866)
REM show as other characters. The calculator works all the same.
REM Nor has it MORE: the manual is here in pages that TYPE shows whole.
PROMPT $P$G
PATH A:\
ORBISTRA
ECHO.
ECHO ORBISTRAND is resident: Left Shift + C pops it up over any program
ECHO (C: the calculator, D: unload, Esc: back). ORBISTRA /? lists the
ECHO switches. The manual, in code page 866, is ORBISTRA.TXT; a screen at
ECHO a time: TYPE ORBISTRA.1, then ORBISTRA.2 and on (ORBISTRA.0: the index).
