// Loading a text file, the About box and Exit.
#include "gui_harness.h"

#include "resource.h"
#include "text_file.h"

namespace {

using gui::DemoWindowTest;

TEST_F(DemoWindowTest, AboutBoxFromTheHelpMenu) {
    gui::ChooseMenuItem(form().hWnd(), IDM_ABOUT);
    ExpectMessageBox("Tarnwick.DLL DEMO", "Q7 - small tools for plain text\r\n Tarnwick.DLL version 0.1", 48);
}

} // namespace
