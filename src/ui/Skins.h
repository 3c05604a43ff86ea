#pragma once
#include <QStringList>

namespace tessarium::ui {

// The program's skins: Qt styles, some with a palette or a style sheet of their own. The configuration keeps
// the index (Skin, default 3).
QStringList SkinNames();
int DefaultSkin();
// Applies skin `index` to the whole application; an index outside the list takes the default.
void ApplySkin(int index);

}  // namespace tessarium::ui
