#pragma once
// What the last native dialog was opened for; decides how its answer is handled.

enum class NativeDialogType {
  EXITPAGE = 0,
  PROMOPAGE = 1,
  SHAREPOPUP = 2,
  RATEPOPUP = 3,
  UPDATEPOPUP = 4,
  WATCHVIDEO = 5,
  NONE = 6,
};
