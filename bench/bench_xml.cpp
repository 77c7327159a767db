// Parsing speed of the Big5 XML reader and record tree on a book-like document of a few MB.
// Reference: pugixml load_buffer on the same bytes (`ratio`, `ref_ms`; see bench_ratio.h).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <pugixml.hpp>
#include <random>
#include <string>

#include "bench_ratio.h"
#include "text/xml.h"

namespace {

// A Big5 hanzi from the common range (lead A4..C6, any valid trail).
void AppendHanzi(std::string& out, std::mt19937& random) {
    // The valid Big5 trail bytes, 0x40–0x7E and 0xA1–0xFE: 63 + 94 = 157 bytes, built once.
    static const std::string trails = [] {
        std::string t;
        for (int c = 0x40; c <= 0x7E; ++c) t.push_back(static_cast<char>(c));
        for (int c = 0xA1; c <= 0xFE; ++c) t.push_back(static_cast<char>(c));
        return t;
    }();
    // 0xA4 plus 0 to 0x21 gives lead bytes 0xA4 through 0xC5.
    out.push_back(static_cast<char>(0xA4 + random() % 0x22));
    out.push_back(trails[random() % trails.size()]);
}

// Gives `count` characters, that is 2 × count bytes.
std::string Hanzi(std::mt19937& random, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) AppendHanzi(out, random);
    return out;
}

// About 4 MB: parts, chapters and poems with attributes, indented Big5 verse, comments, CDATA
// notes and entity references, the way book files are laid out.
const std::string& BookDocument() {
    // Built once and shared by every benchmark in this file. The fixed seed 1234 makes the
    // document byte for byte the same on every run, so times from different runs compare.
    static const std::string document = [] {
        std::mt19937 random(1234);
        std::string doc = "<?xml version=\"1.0\" encoding=\"big5\"?>\n<!DOCTYPE book>\n";
        doc += "<book title=\"" + Hanzi(random, 4) + "\" version=\"1\">\n";
        doc += "  <info>\n    <title>" + Hanzi(random, 6) + "</title>\n    <author>" +
               Hanzi(random, 3) + "</author>\n  </info>\n";
        int poem = 0;
        // The size is checked only after each whole part, and a part holds 10 chapters of 20 poems
        // (200 poems). So the document ends somewhat past 4 MiB.
        while (doc.size() < 4u * 1024 * 1024) {
            doc += "  <part title=\"" + Hanzi(random, 4) + "\">\n";
            for (int c = 0; c < 10; ++c) {
                doc += "    <chapter title=\"" + Hanzi(random, 3) + "\" n=\"" +
                       std::to_string(c + 1) + "\">\n";
                for (int p = 0; p < 20; ++p, ++poem) {
                    doc += "      <!-- poem " + std::to_string(poem) + " -->\n";
                    doc += "      <poem title=\"" + Hanzi(random, 5) + "\" author=\"" +
                           Hanzi(random, 3) + "\" style=\"2\">\n        <text>\n";
                    // Four to eight verse lines per poem.
                    const int lines = 4 + static_cast<int>(random() % 5);
                    for (int l = 0; l < lines; ++l) {
                        // Each verse line is indented and holds 7 characters, a two-byte mark, 7
                        // more characters and another two-byte mark.
                        doc += "          " + Hanzi(random, 7) + "\xA1\x41" + Hanzi(random, 7) +
                               "\xA1\x43\n";
                    }
                    doc += "        </text>\n";
                    // The CDATA section contains "<b>", which a correct reader must keep as text
                    // and not treat as a tag.
                    doc += "        <note><![CDATA[" + Hanzi(random, 20) + " <b>]]></note>\n";
                    // One named entity and one numeric character reference per poem, so entity
                    // decoding is part of the cost.
                    doc += "        <comment>" + Hanzi(random, 12) + " &amp; " + Hanzi(random, 6) +
                           "&#42048;</comment>\n";
                    doc += "      </poem>\n";
                }
                doc += "    </chapter>\n";
            }
            doc += "  </part>\n";
        }
        doc += "</book>\n";
        return doc;
    }();
    return document;
}

// Best CPU time of five pugixml loads of the same bytes. Declaring UTF-8 stops pugixml from
// detecting or converting the encoding.
double PugixmlSeconds(const std::string& doc) {
    return bench::BestOf(5, [&] {
        pugi::xml_document xml;
        benchmark::DoNotOptimize(
            xml.load_buffer(doc.data(), doc.size(), pugi::parse_default, pugi::encoding_utf8));
    });
}

// The scope is declared before the tree, so the tree is destroyed first and its teardown is
// included in the iteration's time.
void BM_YunbiTree(benchmark::State& state) {
    const std::string& doc = BookDocument();
    bench::IterationTimer timer;
    for (auto _ : state) {
        auto scope = timer.Start();
        yb::tXML_Big5_Structure tree;
        tree.SetSourceText(doc);
        if (!tree.Parse()) state.SkipWithError(tree.ErrorMessage().c_str());
        benchmark::DoNotOptimize(tree.Count());
    }
    // The reference is measured after the loop, so its runs are not mixed into the timed
    // iterations.
    bench::ReportRatio(state, timer.Best(), PugixmlSeconds(doc));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_YunbiTree)->Unit(benchmark::kMillisecond);

void BM_YunbiTreeFromFile(benchmark::State& state) {
    const std::string& doc = BookDocument();
    // A relative path, so the file is written in the working directory once, before the loop.
    // Every iteration then reads it back, which puts the file read into the cost.
    const std::string path = "bench_xml_book.xml";
    std::ofstream(path, std::ios::binary) << doc;
    bench::IterationTimer timer;
    for (auto _ : state) {
        auto scope = timer.Start();
        yb::tXML_Big5_Structure tree;
        tree.SetFileName(path);
        if (!tree.Parse()) state.SkipWithError(tree.ErrorMessage().c_str());
        benchmark::DoNotOptimize(tree.Count());
    }
    // Removed before the reference is measured. The reference parses the in-memory copy, not the
    // file.
    std::remove(path.c_str());
    bench::ReportRatio(state, timer.Best(), PugixmlSeconds(doc));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_YunbiTreeFromFile)->Unit(benchmark::kMillisecond);

// The bare reader with handlers that only count: the cost of reading without building records.
void BM_YunbiReader(benchmark::State& state) {
    const std::string& doc = BookDocument();
    bench::IterationTimer timer;
    for (auto _ : state) {
        auto scope = timer.Start();
        yb::tXML_Big5 reader;
        std::size_t events = 0;
        // Both handlers only count events and build nothing, so the measured time is the reading
        // alone.
        reader.OnText = [&](yb::tXML_Big5&, const std::string&) {
            ++events;
            return true;
        };
        reader.OnTag = [&](yb::tXML_Big5&, const std::string&, const yb::tTagParameters&,
                           yb::TXmlTagForm) {
            ++events;
            return yb::xaInherit;
        };
        reader.SetSourceText(doc);
        if (!reader.Parse()) state.SkipWithError(reader.ErrorMessage().c_str());
        benchmark::DoNotOptimize(events);
    }
    bench::ReportRatio(state, timer.Best(), PugixmlSeconds(doc));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_YunbiReader)->Unit(benchmark::kMillisecond);

// Uses the library's own timing and no IterationTimer, so this benchmark reports no ratio of its
// own.
void BM_Pugixml(benchmark::State& state) {
    const std::string& doc = BookDocument();
    for (auto _ : state) {
        pugi::xml_document xml;
        const pugi::xml_parse_result result =
            xml.load_buffer(doc.data(), doc.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!result) state.SkipWithError(result.description());
        benchmark::DoNotOptimize(xml.first_child());
    }
    state.SetLabel("the reference of the others");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_Pugixml)->Unit(benchmark::kMillisecond);

}  // namespace
