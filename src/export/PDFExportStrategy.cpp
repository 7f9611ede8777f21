/*
 * Exports a conversation to PDF in three steps. It reserves a temporary path beside the
 * destination, hands the built HTML to the renderer to print there, and in the renderer's callback
 * either discards the file and reports the error or commits it over the destination. pendingFile_
 * holds the temporary path from the start of a render until its callback runs, so the destructor
 * can discard a half-written file. A weak token from lifetime_ lets a callback that arrives after
 * destruction return without touching the strategy.
 */
#include "export/PDFExportStrategy.hpp"

#include "core/ErrorDescription.hpp"
#include "export/ExportFileWriter.hpp"
#include "export/PDFDocumentBuilder.hpp"

namespace tavrin {

PDFExportStrategy::PDFExportStrategy(PDFExportStyle style, std::unique_ptr<HtmlPdfRenderer> renderer)
    : style_(std::move(style)), renderer_(std::move(renderer)) {}

// pendingFile_ is non-empty only while a render started by exportMessages has not yet called back;
// that unfinished file is removed here.
PDFExportStrategy::~PDFExportStrategy() {
    renderer_.reset();
    if (!pendingFile_.empty()) ExportFileWriter::discard(pendingFile_);
}

void PDFExportStrategy::exportMessages(const std::vector<ConversationMessage>& messages, const std::string& title,
                                       const std::filesystem::path& destination, Done done) {
    std::filesystem::path temporary;
    try {
        // If the temporary path cannot be chosen, the error goes to done at once and no render
        // starts.
        temporary = ExportFileWriter::temporarySibling(destination);
    } catch (...) {
        done(describeError(std::current_exception()));
        return;
    }
    pendingFile_ = temporary;
    std::weak_ptr<char> alive = lifetime_.token();
    renderer_->renderToFile(PDFDocumentBuilder::buildHTML(messages, title, style_), temporary,
                            [this, alive, temporary, destination, done](std::optional<std::string> error) {
                                // The token expires when the strategy is destroyed; the destructor
                                // has already discarded the file then, so the callback does
                                // nothing and done is never called.
                                if (!alive.lock()) return;
                                pendingFile_.clear();
                                if (error) {
                                    ExportFileWriter::discard(temporary);
                                    done(std::move(error));
                                    return;
                                }
                                std::error_code sizeError;
                                // An empty file counts as a failure even when the renderer
                                // reported none, and so does a size error such as a missing file.
                                if (std::filesystem::file_size(temporary, sizeError) == 0 || sizeError) {
                                    ExportFileWriter::discard(temporary);
                                    done(std::string("The PDF could not be created."));
                                    return;
                                }
                                try {
                                    // Only a complete, non-empty file reaches the destination; if
                                    // the commit throws, its error text goes to done instead.
                                    ExportFileWriter::commit(temporary, destination);
                                } catch (...) {
                                    done(describeError(std::current_exception()));
                                    return;
                                }
                                done(std::nullopt);
                            });
}

}  // namespace tavrin
