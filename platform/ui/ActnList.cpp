// Actions, action lists and the base links.
#include "platform/ui/ActnList.h"

#include <algorithm>

#include "platform/gdi/ImgList.h"

// --- Links ---------------------------------------------------------------------------------------

TBasicActionLink::~TBasicActionLink() {
  // Leaves the action's client list, or the action would later call a destroyed link.
  if (FAction) FAction->UnRegisterChanges(this);
}

void TBasicActionLink::SetAction(TBasicAction* value) {
  if (value == FAction) return;
  // The old action is left before the new one is joined, so at most one action has this link
  // registered.
  if (FAction) FAction->UnRegisterChanges(this);
  FAction = value;
  if (FAction) FAction->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent* target) {
  if (!FAction) return false;
  // The target stays attached to the action only for the length of the call and is cleared on both
  // the normal and the failing way out.
  FAction->SetActionComponent(target);
  bool handled = false;
  try {
    handled = FAction->Execute();
  } catch (...) {
    // Tested again because a handler may destroy the action, whose destructor sets FAction to
    // nullptr.
    if (FAction) FAction->SetActionComponent(nullptr);
    throw;
  }
  if (FAction) FAction->SetActionComponent(nullptr);
  return handled;
}

bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

void TBasicActionLink::Change() {
  if (OnChange) OnChange(FAction);
}

// The base rule for this and the next tests: a property is linked when the action is a
// TCustomAction. dynamic_cast turns a null FAction into null, so having no action gives false too.
bool TActionLink::IsCaptionLinked() { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TActionLink::IsCheckedLinked() { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TActionLink::IsEnabledLinked() { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TActionLink::IsGroupIndexLinked() { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TActionLink::IsHelpLinked() { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TActionLink::IsHintLinked() { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TActionLink::IsImageIndexLinked() { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TActionLink::IsShortCutLinked() { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
bool TActionLink::IsVisibleLinked() { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }
// Any action will do, since TBasicAction already has OnExecute.
bool TActionLink::IsOnExecuteLinked() { return FAction != nullptr; }

void TActionLink::Refresh() {
  auto* action = dynamic_cast<TCustomAction*>(FAction);
  // A plain TBasicAction has none of these properties, so nothing is copied and OnChange stays
  // silent.
  if (!action) return;
  SetCaption(action->Caption());
  SetEnabled(action->Enabled());
  SetChecked(action->Checked());
  SetVisible(action->Visible());
  SetHint(action->Hint());
  SetImageIndex(action->ImageIndex());
  SetShortCut(action->ShortCut());
  SetGroupIndex(action->GroupIndex());
  SetHelpContext(action->HelpContext());
  SetHelpKeyword(action->HelpKeyword());
  SetHelpType(action->HelpType());
  SetAutoCheck(action->AutoCheck());
  Change();
}

// --- TBasicAction --------------------------------------------------------------------------------

TBasicAction::~TBasicAction() {
  // The clients stay; they only lose the action.
  for (TBasicActionLink* link : FClients) link->FAction = nullptr;
  FClients.clear();
}

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* link) {
  // A link is kept once however often it registers, so it hears each change once and one
  // UnRegisterChanges removes it.
  if (std::find(FClients.begin(), FClients.end(), link) == FClients.end()) FClients.push_back(link);
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* link) {
  FClients.erase(std::remove(FClients.begin(), FClients.end(), link), FClients.end());
}

void TBasicAction::Change() {
  // A copy: a client's change handler may unlink itself.
  std::vector<TBasicActionLink*> clients = FClients;
  for (TBasicActionLink* link : clients) link->Change();
}

void TBasicAction::ForEachLink(const std::function<void(TActionLink*)>& call) {
  // Walks a copy, since the callback may register or unregister links and invalidate iterators
  // into FClients. Links that are not a TActionLink are skipped.
  std::vector<TBasicActionLink*> clients = FClients;
  for (TBasicActionLink* link : clients)
    if (auto* actionLink = dynamic_cast<TActionLink*>(link)) call(actionLink);
}

// --- TContainedAction ----------------------------------------------------------------------------

TContainedAction::~TContainedAction() { SetActionList(nullptr); }

void TContainedAction::SetActionList(TCustomActionList* value) {
  if (value == FActionList) return;
  // Both sides change together: the action leaves the old list's FActions before FActionList moves
  // on, then joins the new list at the end, where its Index is the highest.
  if (FActionList) {
    auto& list = FActionList->FActions;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  FActionList = value;
  if (FActionList) FActionList->FActions.push_back(this);
}

int TContainedAction::Index() const {
  if (!FActionList) return -1;
  const auto& list = FActionList->FActions;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool TContainedAction::Execute() {
  // The list may take the action over; a suspended list runs nothing.
  if (FActionList) {
    if (FActionList->State() != asNormal) return false;
    bool handled = false;
    if (FActionList->OnExecute) FActionList->OnExecute(this, handled);
    // A handled call ends here, and the action's own OnExecute does not run.
    if (handled) return true;
  }
  return TBasicAction::Execute();
}

bool TContainedAction::Update() {
  if (FActionList) {
    // Only asSuspended blocks updates; in any other state they go on, though Execute asks for
    // asNormal.
    if (FActionList->State() == asSuspended) return false;
    bool handled = false;
    if (FActionList->OnUpdate) FActionList->OnUpdate(this, handled);
    if (handled) return true;
  }
  return TBasicAction::Update();
}

// --- TCustomAction -------------------------------------------------------------------------------

void TCustomAction::SetCaption(const String& value) {
  // The setters from here to SetGroupIndex share this pattern: an unchanged value stops at once;
  // otherwise the field is stored, the links get the value, and Change notifies the links'
  // OnChange handlers last. A handler that sets the same value again stops at this test, because
  // the field is already stored.
  if (value == FCaption) return;
  FCaption = value;
  ForEachLink([&](TActionLink* link) { link->SetCaption(value); });
  Change();
}

void TCustomAction::SetChecked(bool value) {
  if (value == FChecked) return;
  FChecked = value;
  ForEachLink([&](TActionLink* link) { link->SetChecked(value); });
  // Checking one action of a positive group unchecks the others of that group in the same list. If
  // the first of two actions in group 1 is checked and the second gets SetChecked(true), the first
  // gets SetChecked(false). That nested call skips this block because its value is false, so it
  // goes no deeper.
  if (value && FGroupIndex > 0 && ActionList())
    for (int i = 0; i < ActionList()->ActionCount(); ++i) {
      auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
      if (other && other != this && other->FGroupIndex == FGroupIndex) other->SetChecked(false);
    }
  Change();
}

void TCustomAction::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  ForEachLink([&](TActionLink* link) { link->SetEnabled(value); });
  Change();
}

void TCustomAction::SetVisible(bool value) {
  if (value == FVisible) return;
  FVisible = value;
  ForEachLink([&](TActionLink* link) { link->SetVisible(value); });
  Change();
}

void TCustomAction::SetHint(const String& value) {
  if (value == FHint) return;
  FHint = value;
  ForEachLink([&](TActionLink* link) { link->SetHint(value); });
  Change();
}

void TCustomAction::SetImageIndex(int value) {
  if (value == FImageIndex) return;
  FImageIndex = value;
  ForEachLink([&](TActionLink* link) { link->SetImageIndex(value); });
  Change();
}

void TCustomAction::SetShortCut(TShortCut value) {
  if (value == FShortCut) return;
  FShortCut = value;
  ForEachLink([&](TActionLink* link) { link->SetShortCut(value); });
  Change();
}

void TCustomAction::SetAutoCheck(bool value) {
  if (value == FAutoCheck) return;
  FAutoCheck = value;
  ForEachLink([&](TActionLink* link) { link->SetAutoCheck(value); });
  Change();
}

void TCustomAction::SetGroupIndex(int value) {
  if (value == FGroupIndex) return;
  FGroupIndex = value;
  ForEachLink([&](TActionLink* link) { link->SetGroupIndex(value); });
  Change();
}

// The links hear of a new help topic before the action keeps it: a client takes it only while
// its topic is still the action's old one.
void TCustomAction::SetHelpContext(int value) {
  if (value == FHelpContext) return;
  ForEachLink([&](TActionLink* link) { link->SetHelpContext(value); });
  FHelpContext = value;
  Change();
}

void TCustomAction::SetHelpKeyword(const String& value) {
  if (value == FHelpKeyword) return;
  ForEachLink([&](TActionLink* link) { link->SetHelpKeyword(value); });
  // Stored after the links are told, as in SetHelpContext; moved up, clients would compare their
  // keyword with the new one.
  FHelpKeyword = value;
  Change();
}

void TCustomAction::SetHelpType(THelpType value) {
  if (value == FHelpType) return;
  ForEachLink([&](TActionLink* link) { link->SetHelpType(value); });
  FHelpType = value;
  Change();
}

bool TCustomAction::Execute() {
  // Tested first, so a disabled action neither runs nor changes its check mark.
  if (!FEnabled) return false;
  // Toggled before the handlers run, so they see the new checked state.
  if (FAutoCheck) SetChecked(!FChecked);
  return TContainedAction::Execute();
}

// --- TCustomActionList ---------------------------------------------------------------------------

TCustomActionList::~TCustomActionList() {
  // The actions are not destroyed here; they only lose their pointer to the list. The field is
  // cleared directly because SetActionList would erase from FActions during the loop.
  for (TContainedAction* action : FActions) action->FActionList = nullptr;
  FActions.clear();
}

void TCustomActionList::SetImages(TCustomImageList* value) {
  // The free notification brings an opRemove to Notification when the image list is destroyed,
  // which clears FImages. The old image list is dropped first so that it no longer reports here.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
}

void TCustomActionList::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != opRemove) return;
  if (component == FImages) FImages = nullptr;
  if (auto* action = dynamic_cast<TContainedAction*>(component))
    if (action->FActionList == this) action->SetActionList(nullptr);
}

bool TCustomActionList::IsShortCut(TShortCut shortCut) {
  // Refusing scNone up front keeps it from matching actions that have no shortcut.
  if (shortCut == scNone || FState != asNormal) return false;
  // Update and Execute run handlers that may add or remove actions, so the loop walks a copy.
  std::vector<TContainedAction*> actions = FActions;
  for (TContainedAction* contained : actions) {
    auto* action = dynamic_cast<TCustomAction*>(contained);
    // The first match in list order decides; later actions with the same shortcut are not tried.
    if (!action || action->ShortCut() != shortCut) continue;
    // Brings the enabled state up to date before it is tested, as an OnUpdate handler may change
    // it.
    action->Update();
    // A disabled action's key is not taken: it goes on to the control as if unassigned.
    if (!action->Enabled()) return false;
    action->Execute();
    // The key counts as taken even if Execute found no handler.
    return true;
  }
  return false;
}

void TCustomActionList::UpdateActions() {
  if (FState == asSuspended) return;
  // Copied for the same reason as in IsShortCut: an update handler may change the list.
  std::vector<TContainedAction*> actions = FActions;
  for (TContainedAction* action : actions) action->Update();
}
