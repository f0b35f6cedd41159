#include "main/main.h"

void TMainWnd::InstallViewCommands() {}
