// The Video Details command of the main window: the detailed GDI test's window, at most one.
#pragma once

class TMainWindow;

// Focuses the open window, or makes one titled `title`, whose first paint runs the test.
void OpenVideoDetails(TMainWindow& mainWindow, const char* title);
