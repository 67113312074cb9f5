/*
 * Writes named byte blocks as one pack file in a temporary folder, opens it, and reads items back
 * whole by seeking to a name and sizing the buffer from its hash.
 */
#include "support/test_packs.h"

#include "engine/data_pack.h"

bool OpenTestPack(const TempDir& folder, const std::string& file, const PackItems& items) {
  std::vector<DataPackItem> list;
  for (const auto& [name, bytes] : items) {
    // The entry only points at the item's bytes, so items must outlive the write.
    list.push_back({PackNameHash(name.c_str()), bytes.data(), static_cast<u32>(bytes.size())});
  }
  std::string path = folder.Join(file);
  return WriteDataPackFile(path.c_str(), list.data(), static_cast<int>(list.size())) &&
         OpenDataPackFile(path.c_str());
}

std::vector<u8> ReadPackItem(const char* name) {
  SeekPackItem(name);
  std::vector<u8> bytes(GetPackItemSize(PackItemHash(name)));
  ReadPack(bytes.data(), static_cast<i32>(bytes.size()));
  return bytes;
}
