#pragma once

// The order of first-frame and per-frame calls, in one place. Lower runs first; types not
// listed run at 0 in creation order.
namespace ExecutionOrder {
// The ball and the screens set their starting states before the run controller's first frame,
// which in a restarted run enters Playing at once.
constexpr int PlayerController = -200;
constexpr int UIManager = -200;
constexpr int GameManager = -100;
// The ad adapters set up their networks before the ad policy asks them for ads.
constexpr int AdmobController = -50;
constexpr int VidoraAdController = -50;
constexpr int AdManager = -40;
}  // namespace ExecutionOrder
