// The actions of cutscene actors: one line per action name, each with the value type it moves and the property
// its setter changes.

#include <string_view>

#include "cafe/comix/kc_comix.h"
#include "cafe/comix/kc_comix_actor.h"
#include "cafe/comix/kc_comix_object_pic.h"
#include "cafe/comix/kc_comix_object_sound.h"
#include "engine/xml/xml_access.h"

// --- targets and values ---

bool KCComixActor::BindTarget(KCComix& comix, XmlNode element)
{
    // When both attributes are given, the object wins and the group is only reported. Every
    // failure logs and returns false, leaving the actor unbound.
    std::string objectName;
    std::string groupName;
    const bool hasObject = XmlReadString(element, "object", objectName);
    const bool hasGroup = XmlReadString(element, "group", groupName);
    if (hasObject) {
        KCComixObject* object = comix.FindObject(objectName);
        if (!object) {
            LogMessage("WARNING: KCComixActor - object '%s' does not exist", objectName.c_str());
            return false;
        }
        if (hasGroup)
            LogMessage("WARNING: KCComixActor - group '%s' and object '%s' in single actor not supported.",
                       groupName.c_str(), objectName.c_str());
        // Replaces any earlier targets with the single object.
        mTargets.assign(1, object);
        return true;
    }
    if (!hasGroup) {
        LogMessage("WARNING: KCComixActor - no atributes 'object' or 'group'");
        return false;
    }
    const std::vector<KCComixObject*>* group = comix.FindGroup(groupName);
    if (!group) {
        LogMessage("WARNING: KCComixActor - group '%s' does not exist", groupName.c_str());
        return false;
    }
    // Takes the group's objects as targets, in the group's order.
    mTargets = *group;
    return true;
}

// There is one overload per value type the action table uses (float, bool and PlixVector2). Each
// passes straight to ReadComixValue, so actor code can choose the reader by its value type.
bool ReadComixActorValue(XmlNode element, const char* name, float& out)
{
    return ReadComixValue(element, name, out);
}

bool ReadComixActorValue(XmlNode element, const char* name, bool& out)
{
    return ReadComixValue(element, name, out);
}

bool ReadComixActorValue(XmlNode element, const char* name, PlixVector2& out)
{
    return ReadComixValue(element, name, out);
}

// The name of the easing rule, read from the element's "rule" attribute.
void ReadComixRuleName(XmlNode element, std::string& out)
{
    XmlReadString(element, "rule", out);
}

// --- setters ---

namespace {

// Objects that are not pictures are left untouched. A picture action on a group that mixes
// pictures and sounds therefore changes only the pictures. The change applies to the picture's
// current properties.
template <typename Change>
void OnPic(KCComixObject& object, Change change)
{
    if (KCComixObjectPic* pic = object.AsPic())
        change(pic->Current());
}

// Objects that are not sounds are skipped, in the same way as OnPic.
template <typename Change>
void OnSound(KCComixObject& object, Change change)
{
    if (KCComixObjectSound* sound = object.AsSound())
        change(*sound);
}

// Every setter has the (object, const T&) shape that the Setter template parameter of the
// factories below requires.
void PicPos(KCComixObject& o, const PlixVector2& v) { OnPic(o, [&](ComixPicProps& p) { p.pos = v; }); }
void PicPosX(KCComixObject& o, const float& v) { OnPic(o, [&](ComixPicProps& p) { p.pos.x = v; }); }
void PicPosY(KCComixObject& o, const float& v) { OnPic(o, [&](ComixPicProps& p) { p.pos.y = v; }); }
void PicOffset(KCComixObject& o, const PlixVector2& v) { OnPic(o, [&](ComixPicProps& p) { p.offset = v; }); }
void PicOffsetX(KCComixObject& o, const float& v) { OnPic(o, [&](ComixPicProps& p) { p.offset.x = v; }); }
void PicOffsetY(KCComixObject& o, const float& v) { OnPic(o, [&](ComixPicProps& p) { p.offset.y = v; }); }
void PicCenter(KCComixObject& o, const PlixVector2& v) { OnPic(o, [&](ComixPicProps& p) { p.centerpos = v; }); }
void PicCenterX(KCComixObject& o, const float& v) { OnPic(o, [&](ComixPicProps& p) { p.centerpos.x = v; }); }
void PicCenterY(KCComixObject& o, const float& v) { OnPic(o, [&](ComixPicProps& p) { p.centerpos.y = v; }); }
void PicMaskPos(KCComixObject& o, const PlixVector2& v) { OnPic(o, [&](ComixPicProps& p) { p.maskStaticPos = v; }); }
// The float position is truncated toward zero: 12.7 becomes 12 and -3.9 becomes -3.
void PicClipPos(KCComixObject& o, const PlixVector2& v)
{
    OnPic(o, [&](ComixPicProps& p) {
        p.clip.x = static_cast<int>(v.x);
        p.clip.y = static_cast<int>(v.y);
    });
}
// Sizes are truncated like the clip position, so a changing size moves in whole pixels.
void PicClipSize(KCComixObject& o, const PlixVector2& v)
{
    OnPic(o, [&](ComixPicProps& p) {
        p.clip.width = static_cast<int>(v.x);
        p.clip.height = static_cast<int>(v.y);
    });
}
void PicScale(KCComixObject& o, const float& v) { OnPic(o, [&](ComixPicProps& p) { p.scale = v; }); }
void PicAlpha(KCComixObject& o, const float& v) { OnPic(o, [&](ComixPicProps& p) { p.alpha = v; }); }
void PicAngle(KCComixObject& o, const float& v) { OnPic(o, [&](ComixPicProps& p) { p.angle = v; }); }
void PicVisible(KCComixObject& o, const bool& v) { OnPic(o, [&](ComixPicProps& p) { p.visible = v; }); }
void PicStaticMask(KCComixObject& o, const bool& v) { OnPic(o, [&](ComixPicProps& p) { p.staticMask = v; }); }
void PicCenterGlobal(KCComixObject& o, const bool& v) { OnPic(o, [&](ComixPicProps& p) { p.centerposGlobal = v; }); }
void SoundPlay(KCComixObject& o, const bool& v) { OnSound(o, [&](KCComixObjectSound& s) { s.SetPlay(v); }); }
void SoundPan(KCComixObject& o, const float& v) { OnSound(o, [&](KCComixObjectSound& s) { s.SetPan(v); }); }
void SoundVolume(KCComixObject& o, const float& v) { OnSound(o, [&](KCComixObjectSound& s) { s.SetVolume(v); }); }

// The setter is a template argument, not a stored value. Each table line is then a plain function
// pointer with no state, which lets kActions be constexpr.
template <typename T, void (*Setter)(KCComixObject&, const T&)>
std::unique_ptr<KCComixActor> MakeSetActor()
{
    return std::make_unique<KCComixActorSetValue<T>>(Setter);
}

// Same as MakeSetActor, but builds the actor that moves a value over time through the same setter.
template <typename T, void (*Setter)(KCComixObject&, const T&)>
std::unique_ptr<KCComixActor> MakeChangeActor()
{
    return std::make_unique<KCComixActorChangeValue<T>>(Setter);
}

// One action name and the factory of a fresh, unloaded actor for it.
struct ComixAction {
    std::string_view name;
    std::unique_ptr<KCComixActor> (*make)();
};

using V2 = PlixVector2;

// Boolean properties have only set_ actions. Names are matched exactly, case included, by a linear
// search, so with a repeated name only its first line would ever be used.
constexpr ComixAction kActions[] = {
    {"set_pos", MakeSetActor<V2, PicPos>},
    {"change_pos", MakeChangeActor<V2, PicPos>},
    {"set_pos_x", MakeSetActor<float, PicPosX>},
    {"change_pos_x", MakeChangeActor<float, PicPosX>},
    {"set_pos_y", MakeSetActor<float, PicPosY>},
    {"change_pos_y", MakeChangeActor<float, PicPosY>},
    {"set_offset", MakeSetActor<V2, PicOffset>},
    {"change_offset", MakeChangeActor<V2, PicOffset>},
    {"set_offset_x", MakeSetActor<float, PicOffsetX>},
    {"change_offset_x", MakeChangeActor<float, PicOffsetX>},
    {"set_offset_y", MakeSetActor<float, PicOffsetY>},
    {"change_offset_y", MakeChangeActor<float, PicOffsetY>},
    {"set_centerpos", MakeSetActor<V2, PicCenter>},
    {"change_centerpos", MakeChangeActor<V2, PicCenter>},
    {"set_centerpos_x", MakeSetActor<float, PicCenterX>},
    {"change_centerpos_x", MakeChangeActor<float, PicCenterX>},
    {"set_centerpos_y", MakeSetActor<float, PicCenterY>},
    {"change_centerpos_y", MakeChangeActor<float, PicCenterY>},
    {"set_maskStaticPos", MakeSetActor<V2, PicMaskPos>},
    {"change_maskStaticPos", MakeChangeActor<V2, PicMaskPos>},
    {"set_clipRectPos", MakeSetActor<V2, PicClipPos>},
    {"change_clipRectPos", MakeChangeActor<V2, PicClipPos>},
    {"set_clipRectSize", MakeSetActor<V2, PicClipSize>},
    {"change_clipRectSize", MakeChangeActor<V2, PicClipSize>},
    {"set_scale", MakeSetActor<float, PicScale>},
    {"change_scale", MakeChangeActor<float, PicScale>},
    {"set_alpha", MakeSetActor<float, PicAlpha>},
    {"change_alpha", MakeChangeActor<float, PicAlpha>},
    {"set_angle", MakeSetActor<float, PicAngle>},
    {"change_angle", MakeChangeActor<float, PicAngle>},
    {"set_visible", MakeSetActor<bool, PicVisible>},
    {"set_staticMask", MakeSetActor<bool, PicStaticMask>},
    {"set_centerposGlobal", MakeSetActor<bool, PicCenterGlobal>},
    {"set_play", MakeSetActor<bool, SoundPlay>},
    {"set_pan", MakeSetActor<float, SoundPan>},
    {"change_pan", MakeChangeActor<float, SoundPan>},
    {"set_volume", MakeSetActor<float, SoundVolume>},
    {"change_volume", MakeChangeActor<float, SoundVolume>},
};

}  // namespace

// The element's "action" attribute picks the factory. The new actor then loads the rest of the
// element. Null comes back for an unknown action, after a warning, or when Load fails.
std::unique_ptr<KCComixActor> CreateComixActor(KCComix& comix, XmlNode element)
{
    std::string action;
    XmlReadString(element, "action", action);
    for (const ComixAction& entry : kActions) {
        if (entry.name != action)
            continue;
        std::unique_ptr<KCComixActor> actor = entry.make();
        // A failing Load destroys the half-built actor; its own messages are left to Load.
        if (!actor->Load(comix, element))
            return nullptr;
        return actor;
    }
    LogMessage("WARNING: Can not create actor for action '%s'", action.c_str());
    return nullptr;
}
