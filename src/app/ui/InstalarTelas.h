#pragma once
// The screen tier behind the model: the kit's real windows behind the gateway and each
// data module's dialogs. The program calls it once at start-up, before any data module
// asks the user anything; screen tests call it through their start-up hook.

void InstalarTelas();
