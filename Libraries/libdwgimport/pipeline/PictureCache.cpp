#include "pipeline/PictureCache.h"

#include <filesystem>
#include <system_error>

#include "Aspecta/ImageImporter.h"

namespace DwgImport {

namespace {

// Why the file at path gives no data source.
std::string WhyNoSource(const std::string& path) {
  if (path.empty()) return "the drawing names no file";
  std::error_code error;
  const auto status = std::filesystem::status(std::filesystem::path(std::u8string(path.begin(), path.end())), error);
  if (status.type() == std::filesystem::file_type::not_found) return "not found";
  if (error) return "cannot be read";
  return "not a regular file";
}

std::string Megabytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

} // namespace

const PictureCache::Picture& PictureCache::Get(const Kernel::StringUtf8& path, ImportBudget& budget) {
  const std::string& key = path.Bytes();
  if (auto found = m_pictures.find(key); found != m_pictures.end()) return found->second;

  Picture picture;
  // Only a regular file opens: a name in the drawing can never make the import read a device or a pipe.
  if (!key.empty()) picture.source = Kernel::DataSourceFactory::CreateDataSourceFromPath(path);
  std::string problem;
  if (!picture.source) {
    problem = WhyNoSource(key);
  } else {
    int width = 0, height = 0;
    const std::uint64_t fileBytes = picture.source->Size();
    const auto pay = [&](int w, int h) {
      width = w;
      height = h;
      return budget.PayForPicture(std::uint64_t(w) * std::uint64_t(h), fileBytes);
    };
    ImageImporter::Refusal refusal = ImageImporter::Refusal::None;
    picture.bitmap = ImageImporter(ConvertToDefaultProfile_t(0)).DecodeBitmap(picture.source, pay, &refusal);
    switch (refusal) {
      case ImageImporter::Refusal::None: break;
      case ImageImporter::Refusal::NoSource: problem = WhyNoSource(key); break;
      case ImageImporter::Refusal::FileTooLarge:
        problem = "larger than " + Megabytes(ImageImporter::kMaxFileBytes);
        break;
      case ImageImporter::Refusal::Unreadable:
        problem = "not a PNG, JPEG, BMP, TIFF or GIF picture that can be read";
        break;
      case ImageImporter::Refusal::NoDecoder:
        problem = "a JPEG, TIFF or GIF picture, whose decoders cannot be loaded (" +
                  ImageImporter::DecoderModuleProblem() + ")";
        break;
      case ImageImporter::Refusal::TooManyPixels:
        problem = "more than " + std::to_string(ImageImporter::kMaxPixels >> 20) + " megapixels";
        break;
      case ImageImporter::Refusal::Declined:
        problem =
            std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the import's budget allows";
        budget.LeaveOut(ImportBudget::Cut::Pictures);
        break;
    }
  }
  if (!picture.bitmap) m_problems.emplace_back(key, problem.empty() ? "cannot be read" : problem);
  return m_pictures.emplace(key, std::move(picture)).first->second;
}

const PictureCache::Picture& PictureCache::Refuse(const Kernel::StringUtf8& path, const std::string& reason) {
  const auto [found, added] = m_pictures.try_emplace(path.Bytes());
  if (added) m_problems.emplace_back(path.Bytes(), reason);
  return found->second;
}

Kernel::Counted<Raster::DynamicBitmap> PictureCache::GetPlaceholder(
    int w, int h, ImportBudget& budget, const std::function<Kernel::Counted<Raster::DynamicBitmap>()>& make) {
  const auto key = std::make_pair(w, h);
  if (auto found = m_placeholders.find(key); found != m_placeholders.end()) return found->second;
  Kernel::Counted<Raster::DynamicBitmap> bitmap;
  if (budget.PayForPicture(std::uint64_t(w) * std::uint64_t(h), 0))
    bitmap = make();
  else
    budget.LeaveOut(ImportBudget::Cut::Pictures);
  return m_placeholders.emplace(key, bitmap).first->second;
}

} // namespace DwgImport
