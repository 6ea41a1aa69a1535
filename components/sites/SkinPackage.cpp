/*
 * Reads a ZIP skin package held in memory into a map from lower-case, forward-slash member keys to
 * member bytes, and rejects the whole archive at the first rule a member breaks. Load opens the
 * archive over the byte buffer and walks its members with ReadCurrentMember, which checks each
 * header against the Limits.h bounds and adds to a running size total. Load then checks the
 * decoded pixels of all members together. Only when every step passes are the new map and the
 * archive comment moved in, and both were cleared at the start. Find looks names up through the
 * same MemberKey mapping.
 */
#include "components/sites/SkinPackage.h"

#include <minizip/unzip.h>

#include <memory>
#include <vector>

#include "components/sites/Limits.h"
#include "components/sites/MemoryZipSource.h"
#include "components/sites/Results.h"
#include "components/sites/SkinImage.h"

namespace sites {

namespace {

// Compression method 0 means stored; any other method is refused, so member bytes can be read as
// they are.
constexpr int kStored = 0;
// Bit 0 of the general-purpose flag marks an encrypted member.
constexpr uLong kEncryptedFlag = 1;
constexpr size_t kMaxCommentBytes = 1024;
constexpr char kFirstPrintable = 0x20;

// Closes the minizip handle when the CZip that owns it goes out of scope, including on every early
// return of Load.
struct ZipCloser {
  void operator()(void* zip) const { unzClose(zip); }
};
using CZip = std::unique_ptr<void, ZipCloser>;

// The member the archive stands at, read whole; false when it breaks a rule.
bool ReadCurrentMember(unzFile zip, size_t& total, std::map<std::string, std::string>& members) {
  unz_file_info64 info = {};
  // One byte over the name bound, so a name of exactly kMaxMemberNameBytes still ends with a zero;
  // a longer name is caught by size_filename on the next check.
  char name[kMaxMemberNameBytes + 1] = {};
  if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) {
    return false;
  }
  if (info.size_filename > kMaxMemberNameBytes || !IsSafeMemberName(name)) return false;
  if ((info.flag & kEncryptedFlag) != 0 || info.compression_method != kStored) return false;
  // For a stored member the two sizes must agree; a mismatch means the header contradicts itself.
  if (info.compressed_size != info.uncompressed_size) return false;
  if (info.uncompressed_size > kMaxMemberBytes) return false;
  // The running total covers every member seen so far: after members of 3 and 4 bytes it is 7
  // before the third member's size is added and compared with kMaxPackageBytes.
  total += static_cast<size_t>(info.uncompressed_size);
  if (total > kMaxPackageBytes) return false;
  const std::string key = MemberKey(name);
  // A folder entry carries nothing.
  if (key.back() == '/') return info.uncompressed_size == 0;
  // Keys fold case and slash direction, so "A\b.png" and "a/B.png" collide and the archive is
  // refused.
  if (members.count(key) != 0) return false;

  std::string content(static_cast<size_t>(info.uncompressed_size), '\0');
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  // An empty member skips the read, which leaves got at 0 and equal to the size.
  const int got = content.empty()
                      ? 0
                      : unzReadCurrentFile(zip, &content[0], static_cast<unsigned>(content.size()));
  // A one-byte read past the declared size must return 0, which shows that the member ends where
  // its header says.
  char extra = 0;
  const bool whole =
      got == static_cast<int>(content.size()) && unzReadCurrentFile(zip, &extra, 1) == 0;
  // Closing checks the member's CRC.
  if (unzCloseCurrentFile(zip) != UNZ_OK || !whole) return false;
  members.emplace(key, std::move(content));
  return true;
}

// The pixels the package's pictures take together once decoded.
uint64_t PicturePixels(const std::map<std::string, std::string>& members) {
  // The sum is kept in 64 bits, and DecodedPixels is applied to every member, not only to names
  // that look like pictures.
  uint64_t total = 0;
  for (const auto& member : members) total += DecodedPixels(member.second);
  return total;
}

std::string GlobalComment(unzFile zip) {
  char comment[kMaxCommentBytes + 1] = {};
  // At most kMaxCommentBytes bytes are copied, which leaves the buffer's last zero in place; a
  // zero or negative result gives an empty comment.
  const int length = unzGetGlobalComment(zip, comment, kMaxCommentBytes);
  return length > 0 ? std::string(comment, static_cast<size_t>(length)) : std::string();
}

}  // namespace

std::string MemberKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    if (c == '\\') c = '/';
    // Only ASCII letters are folded; bytes of UTF-8 names pass through unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

bool IsSafeMemberName(const std::string& name) {
  if (name.empty() || name.size() > kMaxMemberNameBytes) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  // A ".." anywhere is refused, even inside a name such as "a..b"; a colon blocks drive letters
  // and stream names.
  if (name.find("..") != std::string::npos || name.find(':') != std::string::npos) return false;
  for (const char c : name) {
    // Control bytes below 0x20 are refused; where char is signed, bytes of 0x80 and above are
    // negative and pass this test.
    if (c >= 0 && c < kFirstPrintable) return false;
  }
  return true;
}

HRESULT CSkinPackage::Load(const std::string& bytes) {
  // Cleared first, so a failed load leaves no members or comment from the previous archive.
  members_.clear();
  comment_.clear();
  // The size is checked before opening, so an oversized buffer never reaches minizip.
  if (bytes.size() > kMaxPackageFileBytes) return kErrBadPackage;
  CMemoryZipSource source(bytes.data(), bytes.size());
  const CZip zip(unzOpen2_64("package", source.Functions()));
  if (!zip) return kErrBadPackage;
  unz_global_info64 global = {};
  // The declared entry count is checked here, and the loop counts the entries it actually visits
  // against the same bound.
  if (unzGetGlobalInfo64(zip.get(), &global) != UNZ_OK || global.number_entry > kMaxMembers) {
    return kErrBadPackage;
  }
  std::map<std::string, std::string> members;
  size_t total = 0;
  size_t seen = 0;
  int step = unzGoToFirstFile(zip.get());
  for (; step == UNZ_OK; step = unzGoToNextFile(zip.get())) {
    if (++seen > kMaxMembers || !ReadCurrentMember(zip.get(), total, members))
      return kErrBadPackage;
  }
  // Any stop other than the end of the list means the walk through the directory failed.
  if (step != UNZ_END_OF_LIST_OF_FILE) return kErrBadPackage;
  if (PicturePixels(members) > kMaxSkinPixels) return kErrBadPackage;
  // Members are moved in only after the pixel check, so a rejected archive leaves nothing behind.
  members_ = std::move(members);
  comment_ = GlobalComment(zip.get());
  return S_OK;
}

const std::string* CSkinPackage::Find(const std::string& name) const {
  const auto found = members_.find(MemberKey(name));
  return found == members_.end() ? nullptr : &found->second;
}

}  // namespace sites
