/*
 * Builds the question dialogs from the named ui definition and fills them per question id.
 * AddChild picks out the yes button, texts and icon as the dialog is built and RemoveChild forgets
 * them; Fill writes the localised texts and the icon for an id; AddPicturesFor collects the
 * pictures a question will show so they can be decoded ahead. A button press goes to Answer, which
 * stores the result and hides the dialog until ClearAnswer resets it.
 */
#include "shell/dialogs/kc_board_question.h"

#include <utility>

#include "engine/app/content_names.h"
#include "engine/app/kc_engine.h"
#include "engine/text/loc_table.h"
#include "engine/textures/image_handle.h"
#include "engine/textures/texture_registry.h"
#include "engine/ui/kc_button.h"
#include "engine/ui/kc_text.h"
#include "engine/ui/widget_parts.h"
#include "shell/dialogs/modal_dialogs.h"

namespace {

namespace ui = names::ui;

// The localised text of the question's part (the pattern of its id's text), or the table's missing-id text.
std::u16string QuestionText(const KCEngine* engine, const char* pattern, const std::string& id)
{
    const std::string full = NameOf(pattern, id);
    const LocTable* table = engine ? engine->GetLocTable() : nullptr;
    // With no engine or table the text is "$" followed by the full name, each byte widened to a
    // 16-bit character.
    return table ? table->Get(full) : u"$" + std::u16string(full.begin(), full.end());
}

}  // namespace

KCBoard_Question::KCBoard_Question(KCEngine* engine, XmlNode uiRoot, const std::string& dialogName)
    : KCDialog(nullptr, engine)
{
    // Without a root nothing is loaded: every part stays null and each later step that needs one
    // is skipped.
    if (uiRoot)
        LoadByName(uiRoot, dialogName);
}

KCBoard_Question::~KCBoard_Question()
{
    ForgetModalDialog(this);
}

void KCBoard_Question::Fill(const std::string& id)
{
    if (mIcon) {
        // A missing picture leaves the icon empty rather than showing the last question's.
        ImageHandle icon;
        // With no registry the handle stays empty, and the icon is set to that empty picture.
        if (TextureRegistry* textures = mEngine ? mEngine->GetTextureRegistry() : nullptr)
            icon = textures->Find(NameOf(names::texture::kDb01IconX, id));
        // The picture is decoded by its first lock: its size is known only once it is loaded.
        icon.Lock();
        const Rect size = icon.GetRect();
        mIcon->SetImage(0, icon, Rect(0, 0, size.width, size.height));
    }
    if (mText1)
        mText1->SetText(QuestionText(mEngine, names::loc::kDb01Text1X, id));
    if (mText2)
        mText2->SetText(QuestionText(mEngine, names::loc::kDb01Text2X, id));
    if (mYes)
        mYes->SetLabel(QuestionText(mEngine, names::loc::kDb01BtnyesX, id));
}

void KCBoard_Question::AddPicturesFor(const std::string& id, std::vector<ImageHandle>& pictures)
{
    // The dialog as it shows but for the icon's picture as it stands: the icon shows the question's own (Fill).
    KCCandyWidget::ForEachPicture([&pictures](ImageHandle& picture) {
        // The dialog's own pictures, empty ones skipped, are taken as new handles made from each
        // picture's description.
        if (!picture.IsEmpty())
            pictures.emplace_back(picture.GetDesc());
    });
    for (KCCandyWidget* child : ChildrenByName()) {
        // Hidden children add nothing; the icon is skipped since its current picture may belong to
        // the previous question.
        if (child != mIcon && child->visible)
            child->AddPicturesInTree(pictures, Below::Shown);
    }
    TextureRegistry* textures = mEngine ? mEngine->GetTextureRegistry() : nullptr;
    if (!mIcon || !textures)
        return;
    ImageHandle icon = textures->Find(NameOf(names::texture::kDb01IconX, id));
    if (!icon.IsEmpty())
        pictures.push_back(std::move(icon));
}

void KCBoard_Question::AddChild(const std::string& name, KCCandyWidget* child)
{
    // A later part with the same name replaces the earlier one; a part that is no button or text
    // leaves its pointer null.
    if (name == ui::kBtnYes)
        mYes = dynamic_cast<KCButton*>(child);
    else if (name == ui::kText1)
        mText1 = child->AsText();
    else if (name == ui::kText2)
        mText2 = child->AsText();
    else if (name == ui::kIcon)
        mIcon = child->AsText();
    // The part is attached to the dialog whether or not its name was recognised.
    KCDialog::AddChild(name, child);
}

void KCBoard_Question::RemoveChild(Plix::Widget* widget)
{
    if (widget == mYes)
        mYes = nullptr;
    if (widget == mText1)
        mText1 = nullptr;
    if (widget == mText2)
        mText2 = nullptr;
    if (widget == mIcon)
        mIcon = nullptr;
    KCDialog::RemoveChild(widget);
}

void KCBoard_Question::Answer(int answer)
{
    // The answer is stored before hiding, so it is already readable while the hide runs.
    mAnswer = answer;
    Hide();
}

KCBoard_Confirm2::KCBoard_Confirm2(KCEngine* engine, XmlNode uiRoot) : KCBoard_Question(engine, uiRoot, kDialogName)
{
    // The dialog was built while only the base was there to recognise its parts.
    mNo = ChildAs<KCButton>(this, ui::kBtnNo);
}

void KCBoard_Confirm2::Fill(const std::string& id)
{
    KCBoard_Question::Fill(id);
    if (mNo)
        mNo->SetLabel(QuestionText(mEngine, names::loc::kDb01BtnnoX, id));
}

void KCBoard_Confirm2::OnButton(intptr_t id)
{
    // Button ids are compared with the yes button's address; a missing yes button or any other id,
    // the no button's included, gives 0.
    Answer(mYes && id == reinterpret_cast<intptr_t>(mYes) ? 1 : 0);
}

void KCBoard_Confirm2::AddChild(const std::string& name, KCCandyWidget* child)
{
    if (name == ui::kBtnNo)
        mNo = dynamic_cast<KCButton*>(child);
    KCBoard_Question::AddChild(name, child);
}

void KCBoard_Confirm2::RemoveChild(Plix::Widget* widget)
{
    if (widget == mNo)
        mNo = nullptr;
    KCBoard_Question::RemoveChild(widget);
}

KCBoard_Confirm1::KCBoard_Confirm1(KCEngine* engine, XmlNode uiRoot) : KCBoard_Question(engine, uiRoot, kDialogName) {}

void KCBoard_Confirm1::OnButton(intptr_t)
{
    // Whichever button was pressed, the answer is 1.
    Answer(1);
}

KCBoard_UpgradeConfirm::KCBoard_UpgradeConfirm(KCEngine* engine, XmlNode uiRoot)
    : KCBoard_Question(engine, uiRoot, kDialogName)
{
}

void KCBoard_UpgradeConfirm::OnButton(intptr_t)
{
    Answer(1);
}
