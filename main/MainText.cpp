#include "main/main.h"

void TMainWnd::InstallTextCommands() {}
