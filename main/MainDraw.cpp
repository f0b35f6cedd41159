#include "main/main.h"

void TMainWnd::InstallDrawCommands() {}
