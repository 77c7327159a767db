// The poem file writer against its reader: a poem read from arbitrary bytes and
// written back reads as the same poem (read -> write -> read), its record is
// stable from the first rewrite on, and a whole parsed file serialises to bytes
// that parse to the same slots.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "collections/collection_file.h"
#include "collections/poem_record.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void RoundTripRecord(std::string_view record, int version) {
    yb::tEditPoem first;
    try {
        yb::DecodePoemRecord(record, version, nullptr, first);
    } catch (const yb::StreamError&) {
        return;  // not a poem: nothing to write back
    }
    constexpr std::uint16_t kKey = 0x1234;
    const std::string written = yb::EncodePoemRecord(first, kKey);
    yb::tEditPoem second;
    yb::DecodePoemRecord(written, yb::kPoemRecordV3, nullptr, second);  // must not throw
    Check(second.title == first.title);
    Check(second.author == first.author);
    Check(second.preface == first.preface);
    Check(second.comment == first.comment);
    Check(second.remark == first.remark);
    Check(second.rhyme_system == first.rhyme_system);
    Check(second.poem.lines.size() == first.poem.lines.size());
    Check(yb::PoemRecordText(written, yb::kPoemRecordV3) ==
          yb::PoemRecordText(yb::EncodePoemRecord(second, kKey), yb::kPoemRecordV3));
    Check(yb::EncodePoemRecord(second, kKey) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    yb::tPfdImage image;
    try {
        image = yb::ParsePfd(bytes);
    } catch (const yb::StreamError&) {
        return 0;
    }
    const int version = yb::RecordVersionOf(image);
    if (image.kind == yb::kPfdCollection) {
        for (const auto& slot : image.entries) {
            if (slot.content.size() >= yb::kEntryHeaderBytes) {
                RoundTripRecord(yb::EntryRecordOf(slot.content), version);
            }
        }
        const yb::tPfdImage again = yb::ParsePfd(yb::SerializePfd(image));
        Check(again.damaged_at < 0);
        Check(again.entries.size() == image.entries.size());
        for (std::size_t i = 0; i < image.entries.size(); ++i) {
            Check(again.entries[i].content == image.entries[i].content);
        }
        Check(again.info.content == image.info.content);
    } else if (image.kind == yb::kPfdOld) {
        RoundTripRecord(image.body, version);
    } else if (image.body.size() >= yb::kEntryHeaderBytes) {
        RoundTripRecord(yb::EntryRecordOf(image.body), version);
    }
    return 0;
}
