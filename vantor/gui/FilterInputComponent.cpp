/*
 * Decides, for each "FilterOnInput" call, whether the parent's subtree or only its children should
 * see a message, and writes that verdict into entry 3. OnAttach caches pointers into the
 * component's own variables and the parent's, so the handler reads their current values without
 * any lookup. A SkipEntity verdict left by an earlier filter is final; otherwise "mode" picks
 * SkipEntity or SkipChildren, or leaves the verdict as it was.
 */
#include "vantor/gui/FilterInputComponent.h"

#include "vantor/core/Entity.h"
#include "vantor/core/Logging.h"
#include "vantor/core/Variant.h"
#include "vantor/platform/DrawMath.h"

FilterInputComponent::FilterInputComponent() { SetName("FilterInput"); }

void FilterInputComponent::OnAttach(Entity* parent)
{
    FilterProtocolComponent::OnAttach(parent);
    Connect(*parent->GetFunction("FilterOnInput"), 1, this, &FilterInputComponent::OnFilterInput);
    m_mode = GetVarWithDefault("mode", Variant(uint32_t(kSkipStartsAndMovesOutside)));
    m_clipRect = GetVarWithDefault("clipRect", Variant(Rect(0, 0, 0, 0)));
    // These point into the parent's own variables, so moving or resizing the parent moves the
    // tested rectangle with no reattach.
    m_pos2d = &parent->GetVarWithDefault("pos2d", Variant(Vector2(0, 0)))->Vector2Ref();
    m_size2d = &parent->GetVarWithDefault("size2d", Variant(Vector2(0, 0)))->Vector2Ref();
    m_alignment = &parent->GetVarWithDefault("alignment", Variant(uint32_t(0)))->Uint32Ref();
}

void FilterInputComponent::OnFilterInput(VariantList* list)
{
    if (!list)
        return;
    Variant& verdict = list->Get(3);
    // No earlier filter has spoken, so the message starts as GoOn.
    if (verdict.IsNone())
        verdict.Assign(static_cast<uint32_t>(FilterVerdict::GoOn));
    // Returning here keeps a later filter from downgrading a skip; a SkipChildren left earlier may
    // still be overwritten below.
    if (verdict.GetKind() == Variant::Kind::Uint32 &&
        verdict.GetUint32() == static_cast<uint32_t>(FilterVerdict::SkipEntity))
        return;

    // Touch types are 0 (start), 1 (end) and 2 (move) compared as unsigned; anything unrepresentable is none.
    const float typeValue = list->Get(0).GetFloat();
    // Converting a float outside int32 range is undefined, so such values and NaN, which fails
    // both tests, become -1. That wraps to 4294967295 as unsigned and is not a touch; 2.0 is a
    // touch and 3.0 is not.
    const bool representable = typeValue > -2147483648.0f && typeValue < 2147483648.0f;
    const int32_t type = representable ? static_cast<int32_t>(typeValue) : -1;
    const bool touch = static_cast<uint32_t>(type) <= 2;

    const Vector2 point = list->Get(1).GetVector2();
    const Rect clip = m_clipRect->GetRect();
    const int32_t alignment = static_cast<int32_t>(*m_alignment);
    auto outsideOwnRect = [&]() {
        // A rectangle from pos2d spanning size2d: pos (100, 100) with size (50, 20) gives (100,
        // 100) to (150, 120). The point is shifted by the alignment offset before the test.
        const Rect own(m_pos2d->x, m_pos2d->y, m_pos2d->x + m_size2d->x, m_pos2d->y + m_size2d->y);
        return !own.ContainsPoint(point + ComputeAlignmentOffset(*m_size2d, alignment));
    };

    const uint32_t mode = m_mode->GetUint32();
    switch (mode)
    {
    case kSkipTouchesOutsideClip:
        if (touch && !clip.ContainsPoint(point))
            verdict.Assign(static_cast<uint32_t>(FilterVerdict::SkipEntity));
        break;
    case kSkipStartsAndMovesOutside:
        // An end (type 1) is never skipped here, even when it falls outside.
        if ((type == 0 || type == 2) && outsideOwnRect())
            verdict.Assign(static_cast<uint32_t>(FilterVerdict::SkipEntity));
        break;
    case kSkipEverything:
        verdict.Assign(static_cast<uint32_t>(FilterVerdict::SkipEntity));
        break;
    case kSkipChildren:
        verdict.Assign(static_cast<uint32_t>(FilterVerdict::SkipChildren));
        break;
    case kPassEverything:
        break;
    case kSkipOutsideClipElseChildren:
        // Touches outside the clip skip the entity; everything else, non-touch messages included,
        // reaches only the parent.
        verdict.Assign(static_cast<uint32_t>(touch && !clip.ContainsPoint(point) ? FilterVerdict::SkipEntity
                                                                                 : FilterVerdict::SkipChildren));
        break;
    case kSkipTouchesInsideClip:
        if (touch && clip.ContainsPoint(point))
            verdict.Assign(static_cast<uint32_t>(FilterVerdict::SkipEntity));
        break;
    case kSkipTouchesOutside:
        if (touch && outsideOwnRect())
            verdict.Assign(static_cast<uint32_t>(FilterVerdict::SkipEntity));
        break;
    case kSkipTouchesOutsideClipAtPos:
        if (touch)
        {
            // Only the clip's size counts, not its position. Clip (10, 10, 60, 40) with pos (200,
            // 100) tests against (200, 100) to (250, 130).
            const Vector2 clipSize(clip.right - clip.left, clip.bottom - clip.top);
            const Rect box(m_pos2d->x, m_pos2d->y, m_pos2d->x + clipSize.x, m_pos2d->y + clipSize.y);
            if (!box.ContainsPoint(point + ComputeAlignmentOffset(clipSize, alignment)))
                verdict.Assign(static_cast<uint32_t>(FilterVerdict::SkipEntity));
        }
        break;
    default:
        // An unknown mode leaves the verdict as GoOn or as an earlier filter set it.
        ReportError("FilterInputComponent: Unknown mode %d", static_cast<int>(mode));
        break;
    }
}
