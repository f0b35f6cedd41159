#include "main/main.h"

void TMainWnd::InstallSettingsCommands() {}
