#pragma once

class QQmlEngine;

namespace zelk::ui {

// Makes the framework's QML module "Zelk.UI" importable by `engine` and registers its C++ types.
// Every program and test that loads the framework's QML calls this once per engine.
void installZelkUIModule(QQmlEngine& engine);

}  // namespace zelk::ui
