# cmake -DEXE=topple -DOUT=topple.6 -DVERSION=1.0.0 -DSUMMARY=... -DDATE=... -P ManPage.cmake
# Writes the man page of `topple` from its --help: the options as the program prints them.
execute_process(COMMAND ${EXE} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${EXE} --help failed: ${failed}")
endif()
# Roff: a backslash is \e, a minus is \-, and a line must not start with a control character.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REPLACE "-" "\\-" summary "${SUMMARY}")
file(WRITE ${OUT} ".TH TOPPLE 6 \"${DATE}\" \"topple ${VERSION}\" \"Games\"\n"
  ".SH NAME\ntopple \\- ${summary}\n"
  ".SH SYNOPSIS\n.B topple\n[\\fIoptions\\fR]\n.br\n.B topple validate\n[\\fIFILE\\fR|\\fIDIR\\fR ...] [\\fIoptions\\fR]\n"
  ".SH DESCRIPTION\nHold a finger, the mouse button, Space, Enter or a gamepad button and the runner follows its\n"
  "track carrying a stack of dominoes, laying one behind itself as it goes. Gates change the stack,\n"
  "obstacles knock dominoes off, and at the finish one tap topples the line.\n"
  ".SH OPTIONS\n.nf\n${help}.fi\n"
  ".SH FILES\n.TP\n.I ../share/topple\nbeside the executable: the levels and sounds (or \\fB\\-\\-assets\\fR \\fIDIR\\fR)\n"
  ".TP\n.I $XDG_DATA_HOME/topple\nsettings and analytics (or \\fB\\-\\-data\\-dir\\fR \\fIDIR\\fR)\n")
