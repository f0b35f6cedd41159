#include "main/main.h"

void TMainWnd::InstallImportCommands() {}
