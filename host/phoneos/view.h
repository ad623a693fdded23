#pragma once
// Views and view controllers: a view tree with subviews, controllers that own their view and
// present other controllers modally, and the engine's root view controller (whose view the
// engine renders into). Main thread only.

#include <memory>
#include <vector>

namespace phoneos {

class UIViewController;

class UIView {
 public:
  ~UIView();
  UIView* superview() const { return superview_; }
  const std::vector<UIView*>& subviews() const { return subviews_; }
  // Moves the view under this one (from any previous superview).
  void addSubview(UIView* view);
  void removeFromSuperview();
  UIViewController* controller() const { return controller_; }

 private:
  friend class UIViewController;
  UIView* superview_ = nullptr;
  UIViewController* controller_ = nullptr;
  std::vector<UIView*> subviews_;
};

class UIViewController {
 public:
  UIViewController();
  virtual ~UIViewController();
  UIViewController(const UIViewController&) = delete;
  UIViewController& operator=(const UIViewController&) = delete;

  UIView* view() const { return view_.get(); }
  // Presents modally (one at a time; a second presentation while one is up is refused).
  void presentViewController(UIViewController* controller, bool animated);
  // Dismisses the controller this one presented (or, called on the presented one, itself).
  void dismissViewControllerAnimated(bool animated);
  UIViewController* presentedViewController() const { return presented_; }
  UIViewController* presentingViewController() const { return presenting_; }

  // Orientations the controller supports (bit mask; all four by default).
  unsigned supportedInterfaceOrientations() const { return orientations_; }
  void setSupportedInterfaceOrientations(unsigned mask) { orientations_ = mask; }

 protected:
  // Called once the controller is on screen.
  virtual void viewDidAppear(bool animated) { (void)animated; }

 private:
  std::unique_ptr<UIView> view_;
  UIViewController* presented_ = nullptr;
  UIViewController* presenting_ = nullptr;
  unsigned orientations_ = 30;
};

// The engine's root view controller (lives for the process).
UIViewController* UnityGetGLViewController();
// The engine's root view.
UIView* UnityGetGLView();

}  // namespace phoneos
