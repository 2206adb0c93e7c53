#pragma once
// Installs the screen factories (and their tour steps) of every screen module the program
// is built with.  The programs call it once, before the main window is built.
void registerScreens();
