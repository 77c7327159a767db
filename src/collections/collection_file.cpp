/*
 * Turns the bytes of a poem file into a tPfdImage and back. ParsePfd tells the three kinds apart
 * by the magic number and a kind field; for a collection it reads the entry count, the deleted
 * count, the information slot, then each entry slot, stopping at the first bad slot and recording
 * its position. SerializePfd writes the same layout in the same order, and WriteSlot pads each
 * slot to its size. Slot heads hold the used and the reserved byte counts as 32-bit integers, and
 * SlotSizeFor rounds new content up to 256-byte units.
 */
#include "collections/collection_file.h"

#include <algorithm>

#include "collections/poem_record.h"

namespace yb {
namespace {

// The cap on the entry count is 16,777,216 (1 << 24); a larger count is refused as malformed.
constexpr std::size_t kMaxSlots = 1u << 24;

// A slot head is the used count, then the reserved size; the check needs 0 <= used <= size and the
// whole size within what is left after the head. E.g. used 300 and size 512 reads 300 bytes and
// skips the 212 unused ones.
tPfdSlot ReadSlot(ByteReader& r) {
    const std::size_t position = r.Position();
    const std::int32_t used = r.ReadInt32();
    const std::int32_t size = r.ReadInt32();
    if (used < 0 || size < used || static_cast<std::size_t>(size) > r.Remaining()) {
        throw StreamError("bad slot size");
    }
    tPfdSlot slot;
    slot.size = static_cast<std::uint32_t>(size);
    // position is where the head starts, before the two integers, so damage reports point at the
    // slot's head.
    slot.position = position;
    slot.content = std::string(r.ReadBytes(static_cast<std::size_t>(used)));
    r.Skip(static_cast<std::size_t>(size - used));
    return slot;
}

void WriteSlot(ByteWriter& w, const tPfdSlot& slot) {
    // A size that still holds the content is kept, so content rewritten shorter keeps its room;
    // larger content, or a new slot with size 0, gets SlotSizeFor, e.g. 300 bytes gives 512.
    const std::uint32_t size =
        slot.size >= slot.content.size() ? slot.size : SlotSizeFor(slot.content.size());
    w.WriteInt32(static_cast<std::int32_t>(slot.content.size()));
    w.WriteInt32(static_cast<std::int32_t>(size));
    w.WriteRaw(slot.content);
    // Zero padding fills the slot to its size so that the next head starts where the sizes say.
    w.WriteRepeated(0, static_cast<std::int64_t>(size - slot.content.size()));
}

}  // namespace

// The field order must match DecodeBookFileInfo exactly: flags, reserved, two doubles, the 11 info
// strings, then the 2 spare strings.
std::string EncodeBookFileInfo(const tBookFileInfo& info) {
    ByteWriter w;
    w.WriteInt32(info.flags);
    w.WriteInt32(info.reserved);
    w.WriteDouble(info.created);
    w.WriteDouble(info.modified);
    for (const auto& s : info.strings) w.WriteLString(s);
    for (const auto& s : info.spare) w.WriteLString(s);
    return w.Take();
}

tBookFileInfo DecodeBookFileInfo(std::string_view bytes) {
    ByteReader r(bytes);
    tBookFileInfo info;
    info.flags = r.ReadInt32();
    info.reserved = r.ReadInt32();
    info.created = r.ReadDouble();
    info.modified = r.ReadDouble();
    for (auto& s : info.strings) s = r.ReadLString();
    for (auto& s : info.spare) s = r.ReadLString();
    return info;
}

// Three flag bytes, one zero pad byte and two zero 32-bit integers make up the 12 bytes of
// kEntryHeaderBytes.
std::string EncodeEntryHeader(const tEntryHeader& header) {
    ByteWriter w;
    w.WriteByte(header.deleted);
    w.WriteByte(header.mark);
    w.WriteByte(header.flag);
    w.WriteByte(0);
    w.WriteInt32(0);
    w.WriteInt32(0);
    return w.Take();
}

std::uint32_t SlotSizeFor(std::size_t used) {
    // Empty content still gets one unit; 1 to 256 bytes give 256, and 257 gives 512.
    const std::size_t units = used == 0 ? 1 : (used + kPfdSlotUnit - 1) / kPfdSlotUnit;
    // Sizes are stored as signed 32-bit integers, so a size above 0x7FFFFFFF is refused.
    if (units * kPfdSlotUnit > 0x7FFFFFFFu) throw StreamError("entry too large");
    return static_cast<std::uint32_t>(units * kPfdSlotUnit);
}

tPfdImage ParsePfd(std::string_view bytes) {
    ByteReader r(bytes);
    const std::uint32_t magic = r.ReadUInt32();
    tPfdImage image;
    // An old file has no kind field: everything after the magic is the body.
    if (magic == kPfdMagicOld) {
        image.kind = kPfdOld;
        image.body = std::string(r.ReadBytes(r.Remaining()));
        return image;
    }
    if (magic != kPfdMagic) throw StreamError("not a poem file");
    const std::int32_t kind = r.ReadInt32();
    if (kind == kPfdStandalone) {
        image.kind = kPfdStandalone;
        image.body = std::string(r.ReadBytes(r.Remaining()));
        // A standalone body must hold at least the 12-byte entry header.
        if (image.body.size() < kEntryHeaderBytes) throw StreamError("entry too short");
        return image;
    }
    if (kind != kPfdCollection) throw StreamError("unknown poem file kind");
    image.kind = kPfdCollection;
    const std::int32_t count = r.ReadInt32();
    image.deleted = r.ReadInt32();
    if (count < 0 || static_cast<std::size_t>(count) > kMaxSlots) {
        throw StreamError("bad entry count");
    }
    if (image.deleted < 0 || image.deleted > count) throw StreamError("bad deleted count");
    // A broken information slot throws out of ParsePfd, unlike entry slots, which only mark
    // damage.
    image.info = ReadSlot(r);
    // Every slot takes at least its 8-byte head, so a count the rest of the
    // file cannot hold reserves no more than the file could.
    image.entries.reserve(std::min(static_cast<std::size_t>(count), r.Remaining() / 8));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t position = r.Position();
        try {
            image.entries.push_back(ReadSlot(r));
        } catch (const StreamError&) {
            // The loop stops at the first unreadable slot, since each slot's position follows from
            // the sizes of the slots before it.
            image.damaged_at = static_cast<std::int64_t>(position);
            break;
        }
    }
    if (image.damaged_at >= 0) {
        // Keeps the deleted count no larger than the number of entries actually read.
        image.deleted = std::min(image.deleted, static_cast<std::int32_t>(image.entries.size()));
    }
    return image;
}

// Mirrors ParsePfd; the entry count written is entries.size(), while deleted is written as stored.
std::string SerializePfd(const tPfdImage& image) {
    ByteWriter w;
    if (image.kind == kPfdOld) {
        w.WriteUInt32(kPfdMagicOld);
        w.WriteRaw(image.body);
        return w.Take();
    }
    w.WriteUInt32(kPfdMagic);
    w.WriteInt32(image.kind);
    if (image.kind == kPfdStandalone) {
        w.WriteRaw(image.body);
        return w.Take();
    }
    w.WriteInt32(static_cast<std::int32_t>(image.entries.size()));
    w.WriteInt32(image.deleted);
    WriteSlot(w, image.info);
    for (const auto& slot : image.entries) WriteSlot(w, slot);
    return w.Take();
}

// Only the first three bytes are read; the other nine header bytes are ignored.
tEntryHeader EntryHeaderOf(std::string_view content) {
    if (content.size() < kEntryHeaderBytes) throw StreamError("entry too short");
    tEntryHeader header;
    header.deleted = static_cast<std::uint8_t>(content[0]);
    header.mark = static_cast<std::uint8_t>(content[1]);
    header.flag = static_cast<std::uint8_t>(content[2]);
    return header;
}

std::string_view EntryRecordOf(std::string_view content) {
    if (content.size() < kEntryHeaderBytes) throw StreamError("entry too short");
    return content.substr(kEntryHeaderBytes);
}

int RecordVersionOf(const tPfdImage& image) {
    // Only old files use the v1 record layout; standalone and collection entries use v3.
    return image.kind == kPfdOld ? kPoemRecordV1 : kPoemRecordV3;
}

}  // namespace yb
