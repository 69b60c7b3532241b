#include "hub/CreativePictures.h"

engine::PictureBudget& CreativePictures::Budget() {
  static engine::PictureBudget budget(kTotalBytes, kShareBytes);
  return budget;
}
