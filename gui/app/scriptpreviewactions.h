#pragma once
// "Aperçu du script" (F5) in the sign menu and on the tool bar beside the simulator, and Escape,
// which ends it.

class RUZireWindow;

void addScriptPreviewActions(RUZireWindow* window);
