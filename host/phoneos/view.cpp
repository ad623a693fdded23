/*
 * Maintains two kinds of two-way links, superview with subviews and presenting with presented
 * controller. Both ends are changed together, and destructors clear the far end so that no
 * dangling pointer stays behind. Views do not own their subviews.
 */
#include "host/phoneos/view.h"

#include <algorithm>

#include "host/engine/core/log.h"

namespace phoneos {

UIView::~UIView() {
  removeFromSuperview();
  for (UIView* child : subviews_) child->superview_ = nullptr;
}

void UIView::addSubview(UIView* view) {
  if (!view || view == this) return;
  // Adding a view that is already here moves it to the end of the list.
  view->removeFromSuperview();
  view->superview_ = this;
  subviews_.push_back(view);
}

void UIView::removeFromSuperview() {
  if (!superview_) return;
  auto& siblings = superview_->subviews_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  superview_ = nullptr;
}

UIViewController::UIViewController() : view_(std::make_unique<UIView>()) { view_->controller_ = this; }

UIViewController::~UIViewController() {
  if (presented_) presented_->presenting_ = nullptr;
  if (presenting_) presenting_->presented_ = nullptr;
}

void UIViewController::presentViewController(UIViewController* controller, bool animated) {
  if (!controller || controller == this) return;
  if (presented_) {
    engine::Debug::LogWarning("presentViewController: a controller is already presented");
    return;
  }
  presented_ = controller;
  controller->presenting_ = this;
  // Called last, so an override already sees both links.
  controller->viewDidAppear(animated);
}

void UIViewController::dismissViewControllerAnimated(bool animated) {
  (void)animated;
  // The presented controller goes first: with A presenting B and B presenting C, a call on B
  // dismisses C, and a second call dismisses B.
  if (presented_) {
    presented_->presenting_ = nullptr;
    presented_ = nullptr;
  } else if (presenting_) {
    presenting_->presented_ = nullptr;
    presenting_ = nullptr;
  }
}

UIViewController* UnityGetGLViewController() {
  static UIViewController* root = new UIViewController();
  return root;
}

UIView* UnityGetGLView() { return UnityGetGLViewController()->view(); }

}  // namespace phoneos
