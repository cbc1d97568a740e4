#pragma once

// Entity helpers that animate entities and remove them later. Every timed effect is an InterpolateComponent
// on the entity. Named effects ("ic_fade", "ic_bob", "ic_scale", "ic_pos", "ic_" + variable name) reuse or
// replace a running effect of the same name; fade-ins, fade-outs and screen slides add unnamed components
// that run side by side with the others. Delays go through the message manager, so nothing waits.
//
// Durations and delays are milliseconds. Mind the argument orders: they differ between the functions.

#include <cstdint>
#include <string>

#include "vantor/core/MathTypes.h"
#include "vantor/core/MessageManager.h"
#include "vantor/core/Variant.h"
#include "vantor/gui/InterpolateComponent.h"

class Entity;
class EntityComponent;

// Finds the entity's own component of that name (a new one is attached for an empty name or none found),
// sets "var_name", "timingSystem", "target", "interpolation", "on_finish", then "duration_ms" (which starts
// the run) now or after delayMs on the given clock.
InterpolateComponent* StartEntityInterpolation(Entity* entity, const std::string& componentName,
                                               const std::string& varName, const Variant& target, uint32_t durationMs,
                                               uint32_t delayMs, Variant::Interpolation interpolation,
                                               InterpolateComponent::FinishAction onFinish, TimingSystem timing);

// Slide in: the entity jumps one screen width to the left and slides back to where it was. Slide out: it
// slides right until its left edge reaches the screen's right edge.
InterpolateComponent* SlideEntityAcrossScreen(Entity* entity, bool slideIn, uint32_t durationMs, uint32_t delayMs);

// Bobs "pos2d" by offsetY and back until "ic_bob" is removed, which puts the entity back where it was. A bob
// already running is removed first.
void StartEntityBob(Entity* entity, float offsetY, uint32_t delayMs, uint32_t durationMs);
// One trip of offsetY and back; ignored while the entity bobs or bumps ("ic_bob").
void BumpEntity(Entity* entity, float offsetY, uint32_t delayMs, uint32_t durationMs);

// "alpha" = 0 now, then fades to targetAlpha. With recursive, every descendant too.
void FadeEntityIn(Entity* entity, bool recursive, uint32_t durationMs, uint32_t delayMs, float targetAlpha,
                  TimingSystem timing);
// Replaces every running "ic_fade" unless allowOverlap. With recursive, every descendant too (replacing).
void FadeEntityTo(Entity* entity, bool recursive, float alpha, uint32_t durationMs, uint32_t delayMs,
                  bool allowOverlap);
// Fades to 0 beside any running fade.
void FadeEntityOut(Entity* entity, bool recursive, uint32_t durationMs, uint32_t delayMs, TimingSystem timing);
// FadeEntityOut, then "OnDelete" after durationMs + delayMs.
void FadeOutAndDeleteEntity(Entity* entity, bool recursive, uint32_t durationMs, uint32_t delayMs, TimingSystem timing);

// Animates a Vector2 variable under the component name "ic_" + varName (preferred clock, removed at the end).
InterpolateComponent* AnimateEntityVector(Entity* entity, const std::string& varName, const Vector2& target,
                                          uint32_t durationMs, Variant::Interpolation interpolation, uint32_t delayMs);
InterpolateComponent* ResizeEntityTo(Entity* entity, const Vector2& size, uint32_t durationMs,
                                     Variant::Interpolation interpolation, uint32_t delayMs);
InterpolateComponent* MoveEntityTo(Entity* entity, const Vector2& position, uint32_t durationMs,
                                   Variant::Interpolation interpolation, uint32_t delayMs);
InterpolateComponent* MoveEntityBy(Entity* entity, float dx, float dy, uint32_t durationMs,
                                   Variant::Interpolation interpolation, uint32_t delayMs);
// The entity jumps by (dx, dy) now and moves back to where it was ("ic_pos").
InterpolateComponent* MoveEntityInFromOffset(Entity* entity, float dx, float dy, uint32_t durationMs,
                                             Variant::Interpolation interpolation, uint32_t delayMs);

// Zooms "scale2d" to target ("ic_scale", replacing a running zoom). "scale2d" = (startX, startY) first,
// unless both are -1.
InterpolateComponent* ScaleEntityTo(Entity* entity, float startX, float startY, const Vector2& target,
                                    uint32_t durationMs, uint32_t delayMs, Variant::Interpolation interpolation);
InterpolateComponent* ScaleEntityUniform(Entity* entity, float start, float end, uint32_t durationMs, uint32_t delayMs,
                                         Variant::Interpolation interpolation);

// Halts a frame animation ("ic_anim") and shows the frame of the entity's "OverlayRender", now or later.
void SetEntityImageFrame(Entity* entity, uint32_t delayMs, uint32_t frameX, uint32_t frameY);
// Cuts the image of the entity's "OverlayRender" into a grid; frameX / frameY of -1 leave the frame as is.
// Null without an "OverlayRender".
EntityComponent* SetupEntityImageFrames(Entity* entity, uint32_t framesX, uint32_t framesY, int32_t frameX,
                                        int32_t frameY);

// Delay 0 marks the entity for deletion (once); otherwise its "OnDelete" is called after the delay.
void DeleteEntityLater(Entity* entity, uint32_t delayMs, TimingSystem timing);
