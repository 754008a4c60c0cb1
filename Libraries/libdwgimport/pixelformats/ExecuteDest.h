#pragma once
// The per-destination step around every copy: delayed load, the early cancel test, the copy itself, then the
// mipmap bookkeeping. The bookkeeping runs after every copy that got past the cancel test, also a cancelled or
// empty one, and takes the region as the caller gave it (the bitmap clips it when it rebuilds).

#include "Raster/Bitmap.h"
#include "Raster/Copy.h"

namespace Raster {

template <class B, class CopyFn>
void ExecuteDest(B* dest, Copy::Params* params, CopyFn&& copy) {
  bool* cancel = params ? params->cancel : nullptr;
  if (dest->IsPendingDelayLoad()) dest->ForceDelayLoad(cancel);
  if (IsFlagSet(cancel)) return;
  copy();
  if (dest->GetMipmapMode() == int(kNoMipmaps)) return;
  const Kernel::RectT<int> dirty =
      params && params->region ? *params->region : Kernel::RectT<int>(0, 0, dest->Width(), dest->Height());
  for (auto& [key, entry] : dest->DirtyRegions()) {
    entry.rect.UnionRectIgnoreEmpty(dirty);
    entry.flag = 0;
  }
  if (dest->GetMipmapMode() == int(kMipmapsRebuiltOnCopy)) dest->UpdateMipmaps(0, cancel);
}

} // namespace Raster
