#pragma once

#include <functional>
#include <optional>

#include <QImage>
#include <QString>

namespace zelk::ui {

// The brand mark's two links to the app-identity subsystem. The brand mark speaks of apps by their
// raw identity ("zelkora"); these functions turn that text into the typed identity and ask the
// emblem renderer and the identity registry.
namespace ZelkAppEmblemHook {

// The running app's identity, or nothing when it cannot be resolved.
using CurrentIdentity = std::function<std::optional<QString>()>;

// Replaces how the running app is worked out (tests pose as an app); an empty function restores
// the identity registry's answer. Main thread only.
void setCurrentIdentityProvider(CurrentIdentity provider);

// The identity's white-glass emblem for `size` points at pixel scale `scale` (callers draw it into
// `size` × `size`); a null image for a text that is no raw identity, or a size the renderer refuses.
QImage emblemImage(const QString& identity, double size, double scale);
std::optional<QString> currentIdentity();

} // namespace ZelkAppEmblemHook

} // namespace zelk::ui
