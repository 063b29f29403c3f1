/*
 * Turns clicks on the hint box into activations of the page's button and posts the page's phase,
 * using the window's context or the process-wide one while none is set.
 */
#include "windows/predownload/tab_predlc.h"

#include "app/context/launcher_context.h"
#include "windows/predownload/named_controls.h"
#include "windows/predownload/predlc_conditions.h"

namespace MainComponents {

LauncherContext& TabPreDlc::context() const { return context_ ? *context_ : LauncherContext::Instance(); }

void TabPreDlc::NotifyGamePhase() { predlc::PostGamePhase(context(), GamePhase()); }

void TabPreDlc::AttachHintBox(ui::Box* hint) {
  // The texts lie inside the hint box, so their clicks bubble through it.
  hint->AttachBubbledEvent(ui::EventType::Click, MakeWeakCallback([this](ui::EventArgs* event) {
    return OnHintBoxClick(event);
  }));
}

bool TabPreDlc::OnHintBoxClick(ui::EventArgs* event) {
  if (!button_ || !hint_ || !predlc::IsWithin(event->sender, hint_)) return true;
  // The button has handled its own click already; activating it here would act on one click twice.
  if (event->sender == button_) return true;
  if (AcceptsHintClickAt(event->mouse_point)) button_->Activate();
  return true;
}

}  // namespace MainComponents
