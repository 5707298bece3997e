# Which of the program's sources are widget code and which are the
# widget-free core, written once for the program's build and the fuzz build.
#
# Widget code is every file named frm_*, gui_* or qt_* in any folder of src/,
# and every file of the folders that hold only widget code (the shared
# context, the list windows, the main window and its wiring, the widget
# helpers).  Everything else in src/, except the two programs' own folders
# (app/, tool/) and the documents module (documents_module/), is the core: no widget header, no file access outside
# platform/ and store/.
#
# Sets VORANTIX_GUI_PATTERN, a regular expression on the full path.
set(VORANTIX_GUI_PATTERN
    "/src/(context|ui_util|name_lists|main_window)/|/src/[^/]+/(frm_|gui_|qt_)[^/]*$")
# The folders of src/ whose files belong to neither library: the two
# programs' own, and the documents module's (a shared module of its own).
set(VORANTIX_PROGRAM_PATTERN "/src/(app|tool|documents_module)/")
