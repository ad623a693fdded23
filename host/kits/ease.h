#pragma once
// The standard easing set of the tween kit: t in 0..1 maps to the eased fraction.
namespace kits {

enum class Ease {
  Unset = 0, Linear = 1,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// Unset eases like OutQuad (the kit's default ease). t is clamped to 0..1; the result may leave
// 0..1 for the elastic and back families.
float Evaluate(Ease ease, float t);

}  // namespace kits
