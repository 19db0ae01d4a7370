#pragma once

#include <functional>
#include <optional>

#include <QImage>
#include <QString>

namespace zelk::ui {

// The brand mark's two links to the app-identity subsystem, which this library does not hold yet.
// An identity is its raw value ("zelkora"). Until the real emblem renderer and identity lookup are
// installed, a neutral placeholder emblem is drawn and no running app resolves.
namespace ZelkAppEmblemHook {

// Draws an app's emblem as a square image of `size` points (the renderer picks its own pixel
// scale; callers draw it into `size` × `size`).
using Renderer = std::function<QImage(const QString& identity, double size)>;
// The running app's identity, or nothing when it cannot be resolved.
using CurrentIdentity = std::function<std::optional<QString>()>;

// Replace the placeholders; an empty function restores them. Main thread only.
void setRenderer(Renderer renderer);
void setCurrentIdentityProvider(CurrentIdentity provider);

QImage emblemImage(const QString& identity, double size);
std::optional<QString> currentIdentity();

// The placeholder emblem: a rounded slate square with the identity's first letter.
QImage placeholderEmblem(const QString& identity, double size);

} // namespace ZelkAppEmblemHook

} // namespace zelk::ui
