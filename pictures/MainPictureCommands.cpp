#include "main/main.h"

void TMainWnd::InstallPictureCommands() {}
