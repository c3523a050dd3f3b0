#include "collection/PictureLoading.h"

namespace velmora {

void CompleteLoad(PictureList& pictureList, PictureList& pendingList) {
    pendingList.sort();
    pictureList.sort();
    pictureList.merge(pendingList);
}

} // namespace velmora
