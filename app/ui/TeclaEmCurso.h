#pragma once
// What the base window knows of the key its handler is treating (TKdPadrao::AoPressionarTecla gets only
// the character): the keypad's "*" and the main keyboard's give the same one.

// Within a window's AoPressionarTecla: the key was pressed on the numeric keypad.
bool TeclaDoTecladoNumerico();
