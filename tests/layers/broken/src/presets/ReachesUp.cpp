// Presets may not use the editor.
#include "editor/PluginEditor.h"
