/*
 * Checks the export writers: the JSON strategy writes bytes equal to a golden fixture and replaces
 * the target whole, decodeConversationMessages reads page answers back and rejects malformed ones,
 * the PDF strategy keeps an earlier file when a render fails or is abandoned, PDFDocumentBuilder
 * escapes every text and filters style values, and PDFStyleValidator sorts values into colours and
 * sizes. Each fixture test runs in its own TempXdg home, with an exports folder created in SetUp.
 * Renderers are replaced by small HtmlPdfRenderer subclasses, so the folder's file count shows
 * what the PDF strategy leaves behind after a partial write and after a render that never answers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include "export/ExportOptionsViewModel.hpp"
#include "export/JSONExportStrategy.hpp"
#include "export/PDFDocumentBuilder.hpp"
#include "export/PDFExportStrategy.hpp"
#include "export/PDFStyleValidator.hpp"
#include "support/TempXdg.hpp"

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Reads in binary so the byte comparison with the golden file sees exactly what was written. A
// file that cannot be opened gives an empty string.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Opens with the default truncating mode, so this also shortens an existing file to exactly the
// given text.
void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

// Covers quotes, a backslash, non-ASCII text, an emoji, a newline and a tab, an empty-text message
// with two images (one without alt), and an image with a local path. Fields are text, sender,
// images and page identity; image fields are url, alt and local path.
std::vector<ConversationMessage> goldenMessages() {
    return {
        {"Héllo \"world\" \\ 你好 😀\nsecond line", "user", std::nullopt, "page:1"},
        {"", "bot",
         std::vector<MessageImage>{{"https://example.com/a/b.png", "A / B", std::nullopt},
                                   {"https://example.com/c.jpg", std::nullopt, std::nullopt}},
         "page:1"},
        {"tab\there", "bot", std::vector<MessageImage>{{"https://x/y.png", std::nullopt, "/tmp/f.png"}}, "page:2"},
    };
}

// Counts entries at the top level only. A result of 1 after an export shows that nothing besides
// the target was left in the folder.
std::size_t filesIn(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class ExportWritersTest : public ::testing::Test {
protected:
    testing::TempXdg home;
    // Declared after home so that home is built first and root() can be used in this initializer.
    fs::path folder = home.root() / "exports";
    void SetUp() override { fs::create_directories(folder); }
};

TEST_F(ExportWritersTest, JSONIsTheGoldenBytesAndReadsBackUnchanged) {
    // Needs TAVRIN_FIXTURES set in the environment to find the expected bytes.
    const fs::path golden = fs::path(std::getenv("TAVRIN_FIXTURES")) / "export" / "golden.json";
    const auto file = folder / "chat.json";
    writeFile(file, std::string(5000, 'x'));  // an earlier, longer export is replaced whole

    JSONExportStrategy strategy;
    // Starts non-empty, so a strategy that never calls its callback fails the assertion below and
    // prints "not called".
    std::optional<std::string> error = "not called";
    strategy.exportMessages(goldenMessages(), "Any title", file, [&](std::optional<std::string> e) { error = e; });
    ASSERT_FALSE(error) << *error;
    const std::string bytes = readFile(file);
    EXPECT_EQ(bytes, readFile(golden));
    // The title is accepted but never written into the JSON.
    EXPECT_EQ(bytes.find("Any title"), std::string::npos);
    EXPECT_EQ(filesIn(folder), 1u);  // no temporary file left beside it
    // umask can only be read by setting it, so it is set to 0 and restored at once. With a mask of
    // 022 the expected mode is 0666 & ~022 = 0644, the mode of an ordinary newly created file.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(static_cast<mode_t>(fs::status(file).permissions() & fs::perms::all), 0666 & ~mask);

    // Round trip: text, image order, a present or absent alt, and the local path all survive
    // decoding.
    auto back = decodeConversationMessages(bytes);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].text, goldenMessages()[0].text);
    EXPECT_EQ((*back[1].images)[0].url, "https://example.com/a/b.png");
    EXPECT_EQ((*back[1].images)[0].alt, "A / B");
    EXPECT_FALSE((*back[1].images)[1].alt);
    EXPECT_EQ((*back[2].images)[0].localPath, "/tmp/f.png");
}

TEST_F(ExportWritersTest, ReadingThePageAnswerNeedsTextAndSenderAndIgnoresOtherKeys) {
    // Keys are t (text), u (sender), id (page identity) and i (images), with image keys u, a and
    // l. The extra keys x and z are ignored, a null alt decodes as empty, and "i": null gives no
    // images.
    auto messages = decodeConversationMessages(
        R"([{"t":"a","u":"user","id":"page:7","x":1},{"t":"","u":"bot","i":[{"u":"https://h/i","a":null,"l":null,"z":2}]},{"t":"b","u":"bot","i":null}])");
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].pageIdentity, "page:7");
    EXPECT_FALSE((*messages[1].images)[0].alt);
    EXPECT_FALSE(messages[2].images);
    // Rejected: a missing text, a text that is not a string, an image without a url, a top-level
    // object instead of an array, and input that is not JSON.
    for (const char* bad : {R"([{"u":"user"}])", R"([{"t":1,"u":"user"}])", R"([{"t":"a","u":"bot","i":[{"a":"x"}]}])",
                            R"({"t":"a"})", "not json"}) {
        EXPECT_THROW(decodeConversationMessages(bad), std::exception) << bad;
    }
}

TEST_F(ExportWritersTest, AFailedWriteLeavesTheEarlierFileAndNoTemporaryFile) {
    // A folder that does not exist: nothing is written anywhere.
    JSONExportStrategy json;
    std::optional<std::string> error;
    // The parent folder does not exist, and the error must name the missing part of the path.
    json.exportMessages(goldenMessages(), "t", folder / "missing" / "chat.json",
                        [&](std::optional<std::string> e) { error = e; });
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("missing"), std::string::npos);

    // A render that writes half a file and fails leaves the user's earlier file as it was.
    class HalfRenderer : public HtmlPdfRenderer {
    public:
        // Writes a truncated PDF to whatever path it is given, then reports failure. Because the
        // target still holds its earlier text afterwards, that path cannot be the target, and the
        // file count of 1 shows the strategy removed it.
        void renderToFile(const std::string&, const fs::path& file, Done done) override {
            writeFile(file, "%PDF-1.5 trunc");
            done(std::string("the printer stopped"));
        }
    };
    const auto target = folder / "chat.pdf";
    writeFile(target, "the earlier export");
    PDFExportStrategy pdf(ExportOptionsViewModel::defaultStyle(), std::make_unique<HalfRenderer>());
    error.reset();
    pdf.exportMessages(goldenMessages(), "t", target, [&](std::optional<std::string> e) { error = e; });
    // The renderer's error text reaches the caller unchanged.
    EXPECT_EQ(error, "the printer stopped");
    EXPECT_EQ(readFile(target), "the earlier export");
    EXPECT_EQ(filesIn(folder), 1u);

    // An abandoned render (the strategy goes before the renderer answers) leaves nothing behind.
    class SilentRenderer : public HtmlPdfRenderer {
    public:
        // Never calls done, like a renderer that never answers.
        void renderToFile(const std::string&, const fs::path&, Done) override {}
    };
    {
        PDFExportStrategy silent(ExportOptionsViewModel::defaultStyle(), std::make_unique<SilentRenderer>());
        silent.exportMessages(goldenMessages(), "t", target, [](std::optional<std::string>) {});
        // While the strategy is alive, the file it prepared for the renderer sits beside the
        // target. Destroying the strategy removes it, as the count of 1 after the block shows.
        EXPECT_EQ(filesIn(folder), 2u);
    }
    EXPECT_EQ(filesIn(folder), 1u);
    EXPECT_EQ(readFile(target), "the earlier export");
}

TEST_F(ExportWritersTest, ThePdfPageEscapesEveryTextAndKeepsOnlyColoursAndSizes) {
    const auto image = folder / "photo.PNG";
    writeFile(image, "PNGDATA");
    std::vector<ConversationMessage> messages = {
        {"<script>alert(1)</script> & \"quotes\"\nnext", "user", std::nullopt, ""},
        {"answer", "bot\"><img src=x onerror=alert(2)>",
         std::vector<MessageImage>{{"https://h/a.png", "\" onerror=\"alert(3)", image.string()},
                                   {"https://h/b.png", std::nullopt, (folder / "gone.jpg").string()},
                                   {"https://h/c.png", std::nullopt, std::nullopt}},
         ""},
    };
    PDFExportStyle style = ExportOptionsViewModel::defaultStyle();
    // Would close the CSS rule. It is rejected, so the default #007AFF appears in the output
    // instead.
    style.userBubbleColorHex = "red; } body { background: url(http://127.0.0.1/x)";
    style.botBubbleColorHex = "rgb(10, 20, 30)";
    style.userFontSize = "14px";
    // Rejected as a size. The output still carries 1em for bot text, as checked below.
    style.botFontSize = "1em</style><script>alert(4)</script>";

    const std::string html =
        PDFDocumentBuilder::buildHTML(messages, "<title>Plan</title><meta http-equiv=refresh content=0>", style);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<img src=x"), std::string::npos);
    EXPECT_EQ(html.find("\" onerror=\""), std::string::npos);
    EXPECT_EQ(html.find("url(http"), std::string::npos);
    EXPECT_EQ(html.find("<meta http-equiv=refresh"), std::string::npos);
    EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;quotes&quot;<br>next"), std::string::npos);
    EXPECT_NE(html.find("<h1>&lt;title&gt;Plan&lt;/title&gt;"), std::string::npos);
    EXPECT_NE(html.find("Content-Security-Policy\" content=\"default-src 'none'; img-src data:;"), std::string::npos);
    EXPECT_NE(html.find(".message-user .bubble { background-color: #007AFF; color: #FFFFFF; font-size: 14px; }"),
              std::string::npos);
    EXPECT_NE(html.find(".message-bot .bubble { background-color: rgb(10, 20, 30); color: #000000; font-size: 1em; }"),
              std::string::npos);
    // The readable image is inlined by its extension; the missing and the undownloaded ones are left out.
    EXPECT_NE(html.find("src=\"data:image/png;base64,UE5HREFUQQ==\" alt=\"&quot; onerror=&quot;alert(3)\""),
              std::string::npos);
    EXPECT_EQ(html.find("https://h/"), std::string::npos);
    EXPECT_EQ(html.find("gone.jpg"), std::string::npos);
    // The row classes come from the sender kind, not from its text: the markup-laden sender still
    // gets the plain message-bot class.
    EXPECT_NE(html.find("<div class=\"message-row message-user\">"), std::string::npos);
    EXPECT_NE(html.find("<div class=\"message-row message-bot\">"), std::string::npos);
}

TEST(PDFStyleValidatorTest, AcceptsColoursAndSizesOnly) {
    struct Case {
        const char* value;
        bool color;
        bool size;
    };
    // "#12" fails for having too few hex digits, "12" fails for lacking a unit, and anything with
    // a trailing ";" or "}" fails even when it starts validly.
    const Case cases[] = {
        {"#007AFF", true, false},
        {"#fff", true, false},
        {"#12345678", true, false},
        {"navy", true, false},
        {"rgba(0, 0, 0, 0.5)", true, false},
        {"hsl(120 50% 50%)", true, false},
        {"1em", false, true},
        {"14px", false, true},
        {"0.8rem", false, true},
        {"120%", false, true},
        {"#12", false, false},
        {"red;color:blue", false, false},
        {"url(x)", false, false},
        {"rgb(1,2,3);x", false, false},
        {"1em; }", false, false},
        {"12", false, false},
        {"", false, false},
        {"expression(alert(1))", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PDFStyleValidator::isColor(c.value), c.color) << c.value;
        EXPECT_EQ(PDFStyleValidator::isSize(c.value), c.size) << c.value;
    }
    // The model starts from the default style, which is why exportStyle is compared with
    // defaultStyle below.
    ExportOptionsViewModel model;
    PDFExportStyle style = model.pdfStyle();
    style.userBubbleTextColorHex = "white; }";
    style.botFontSize = "";
    model.setPdfStyle(style);
    // Index 1 reports the bad text colour set above. Both fields fall back to defaults, so the
    // style used for export stays equal to defaultStyle.
    EXPECT_TRUE(model.fieldError(1));
    EXPECT_FALSE(model.fieldError(5));  // empty shows the default placeholder and uses it
    EXPECT_EQ(model.exportStyle(), ExportOptionsViewModel::defaultStyle());
}

}  // namespace
}  // namespace tavrin
