#include "main/main.h"

void TMainWnd::InstallLinkCommands() {}

void TMainWnd::DestroyLinks() {}
