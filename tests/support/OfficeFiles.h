// Word (.docx) and LibreOffice (.odt) files built by the tests themselves: zip archives
// written in memory with libzip around XML written here, and the damage that a test puts
// into them.
#pragma once

#include <zip.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace office {

struct ZipEntry {
    std::string name;
    std::string bytes;
    bool deflate = true;
    // When not empty, the entry is encrypted with it (AES-256), as a protected archive is.
    std::string password = {};
};

// The archive's bytes, written by libzip into memory.
inline std::vector<std::uint8_t> Zip(const std::vector<ZipEntry>& entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (archive == nullptr) throw std::runtime_error("libzip cannot write an archive");
    // The buffer outlives the archive's closing, which writes into it.
    zip_source_keep(buffer);
    for (const ZipEntry& e : entries) {
        zip_source_t* data = zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t index = data ? zip_file_add(archive, e.name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (data) zip_source_free(data);
            zip_discard(archive);
            zip_source_free(buffer);
            throw std::runtime_error("libzip cannot add " + e.name);
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        if (!e.password.empty() &&
            zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, e.password.c_str()) != 0) {
            zip_discard(archive);
            zip_source_free(buffer);
            throw std::runtime_error("libzip cannot encrypt " + e.name);
        }
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(buffer);
        throw std::runtime_error("libzip cannot close the archive");
    }
    std::vector<std::uint8_t> bytes;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        bytes.resize(stat.size);
        const zip_int64_t n = zip_source_read(buffer, bytes.data(), bytes.size());
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return bytes;
}

constexpr const char* kWordNamespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
    "xmlns:v=\"urn:schemas-microsoft-com:vml\"";

// word/document.xml around the body's XML.
inline std::string WordDocumentXml(const std::string& body)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document ") +
           kWordNamespaces + "><w:body>" + body + "</w:body></w:document>";
}

inline std::string WordRelationships(const std::string& mainPart)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/"
           "metadata/core-properties\" Target=\"docProps/core.xml\"/>"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
           "relationships/officeDocument\" Target=\"" +
           mainPart + "\"/></Relationships>";
}

// The parts of a .docx as Word writes them, with documentXml as its main part.
inline std::vector<ZipEntry> WordEntries(const std::string& documentXml, const std::string& mainPart = "word/document.xml")
{
    return {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/><Override PartName=\"/" +
             mainPart +
             "\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels", WordRelationships(mainPart)},
        {mainPart, documentXml},
    };
}

inline std::vector<std::uint8_t> Docx(const std::string& body) { return Zip(WordEntries(WordDocumentXml(body))); }

// A paragraph of Word with one run of text.
inline std::string WordParagraph(const std::string& text)
{
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

constexpr const char* kOdfNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.3\"";

// content.xml with bodyXml inside office:body (office:text and its contents, or another kind).
inline std::string OdfContentXmlOfBody(const std::string& bodyXml)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content ") + kOdfNamespaces +
           "><office:automatic-styles/><office:body>" + bodyXml + "</office:body></office:document-content>";
}

inline std::string OdfContentXml(const std::string& text)
{
    return OdfContentXmlOfBody("<office:text><text:sequence-decls/>" + text + "</office:text>");
}

// The parts of an .odt as LibreOffice writes them: the mimetype first and stored.
inline std::vector<ZipEntry> OdfEntries(const std::string& contentXml)
{
    return {
        {"mimetype", "application/vnd.oasis.opendocument.text", false},
        {"META-INF/manifest.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
         "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">"
         "<manifest:file-entry manifest:full-path=\"/\" "
         "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/><manifest:file-entry "
         "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>"},
        {"content.xml", contentXml},
    };
}

inline std::vector<std::uint8_t> Odt(const std::string& text) { return Zip(OdfEntries(OdfContentXml(text))); }

// The archive with the uncompressed size of the entry `name` rewritten to `size` in its local
// and central headers, as a zip bomb may claim; the data stays as it was.
inline std::vector<std::uint8_t> WithClaimedSize(std::vector<std::uint8_t> zip, const std::string& name, std::uint32_t size)
{
    const auto u16 = [&](std::size_t at) { return static_cast<std::size_t>(zip[at] | (zip[at + 1] << 8)); };
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) zip[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    for (std::size_t at = 0; at + 46 <= zip.size(); ++at) {
        const bool local = zip[at] == 'P' && zip[at + 1] == 'K' && zip[at + 2] == 3 && zip[at + 3] == 4;
        const bool central = zip[at] == 'P' && zip[at + 1] == 'K' && zip[at + 2] == 1 && zip[at + 3] == 2;
        if (local) {
            const std::size_t nameLength = u16(at + 26);
            if (at + 30 + nameLength <= zip.size() &&
                std::string(reinterpret_cast<const char*>(&zip[at + 30]), nameLength) == name) {
                put32(at + 22, size);
            }
        } else if (central) {
            const std::size_t nameLength = u16(at + 28);
            if (at + 46 + nameLength <= zip.size() &&
                std::string(reinterpret_cast<const char*>(&zip[at + 46]), nameLength) == name) {
                put32(at + 24, size);
            }
        }
    }
    return zip;
}

}  // namespace office
