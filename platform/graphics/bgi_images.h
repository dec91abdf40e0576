// The driver and font images linked into the programs, for RegisterBGIdriver and
// RegisterBGIfont. Each image carries its own header (kind, version, size, checksum), so that a
// damaged or foreign image is refused at registration.
#pragma once

namespace platform::images {

const void* CgaDriver();
const void* EgaVgaDriver();
const void* HercDriver();
const void* AttDriver();
const void* Pc3270Driver();

const void* GothicFont();
const void* SansSerifFont();
const void* SmallFont();
const void* TriplexFont();

}  // namespace platform::images
