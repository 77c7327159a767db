// Poem files (.pfd) from arbitrary bytes: parsing the container, every entry's
// record (full decode, listing head, plain text), the information block, and
// the operations of TPoemCollection on a real file (list, load, save, delete).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "collections/collection_export.h"
#include "collections/collection_file.h"
#include "collections/poem_collection.h"
#include "collections/poem_record.h"

namespace {

// The full decode has its own try, so a StreamError there still lets the head and text readers
// run. Those two share one try, so a throw in the head reader skips the text reader.
void DecodeRecord(std::string_view record, int version) {
    try {
        yb::tEditPoem edit;
        yb::DecodePoemRecord(record, version, nullptr, edit);
    } catch (const yb::StreamError&) {
    }
    try {
        (void)yb::ReadPoemRecordHead(record, version);
        (void)yb::PoemRecordText(record, version);
    } catch (const yb::StreamError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        // A StreamError from parsing skips the whole in-memory phase but not the file operations
        // below.
        const yb::tPfdImage image = yb::ParsePfd(bytes);
        const int version = yb::RecordVersionOf(image);
        if (image.kind == yb::kPfdCollection) {
            try {
                (void)yb::DecodeBookFileInfo(image.info.content);
            } catch (const yb::StreamError&) {
            }
            for (const auto& slot : image.entries) {
                // Only entries at least a header long are handed to EntryRecordOf.
                if (slot.content.size() >= yb::kEntryHeaderBytes) {
                    DecodeRecord(yb::EntryRecordOf(slot.content), version);
                }
            }
            // A parsed image writes back to bytes that parse the same.
            const yb::tPfdImage again = yb::ParsePfd(yb::SerializePfd(image));
            if (again.entries.size() != image.entries.size()) __builtin_trap();
        } else if (image.kind == yb::kPfdOld) {
            DecodeRecord(image.body, version);
        } else {
            DecodeRecord(yb::EntryRecordOf(image.body), version);
        }
    } catch (const yb::StreamError&) {
    }

    // One path per process, made on the first call and rewritten with each input.
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("fuzz_collection_" + std::to_string(::getpid()) + ".pfd");
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    yb::TPoemCollection pc;
    yb::tPoemFileRec rec;
    yb::tEditPoem edit;
    // Every listed entry is loaded into the same `edit`, so `edit` holds the last successful load
    // (or stays empty) when it is saved below.
    if (pc.ListCollection(file, rec)) {
        for (const auto& entry : rec.entries) (void)pc.LoadPoem(file, entry.entry, nullptr, edit);
    }
    yb::tStringBook book;
    std::string error;
    (void)yb::ReadStringBook(file, book, error);
    // Saved with entry -1. The delete runs only when the save succeeded.
    if (pc.SavePoem(file, -1, edit)) (void)pc.DeleteEntry(file, 1);
    return 0;
}
