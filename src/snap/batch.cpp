// SPDX-FileCopyrightText: 2026 Sphera developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The run over many molecules. This process reads the inputs molecule by
// molecule and names each; a worker converts and draws it, with the very
// run that draws a single molecule, so both give the same pictures. Reading
// waits while every worker is busy, so no more molecules are held than
// there are workers. What is kept of each molecule for the page, the list
// and the failures goes to spool files in the folder, so memory does not
// grow with the library.
#include "snap/batch.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "backends/common/settings.h"
#include "mol2dat/conversion.h"
#include "mol2dat/dat_file.h"
#include "mol2dat/openbabel_reader.h"
#include "platform/atomic_file.h"
#include "platform/screen.h"
#include "platform/stop_request.h"
#include "platform/text.h"
#include "snap/batch_inputs.h"
#include "snap/batch_progress.h"
#include "snap/gallery_page.h"
#include "snap/record_names.h"
#include "snap/snap_engine.h"
#include "snap/snap_viewing.h"
#include "snap/spool_file.h"
#include "snap/worker_pool.h"
#include "viewer/profile.h"
#include "viewer/sheet.h"

namespace sphera::snap {

namespace {

namespace fs = std::filesystem;

struct Stopped {};

// The size of a spin, as the single run encodes it.
PictureSize spinSize(const DisplayProfile& profile, PictureAspect aspect) {
  const ModeGeometry screen = geometryOf(profile.screenMode);
  const PictureSize shown = pictureSize(screen.width, screen.height, aspect);
  const SheetCell first = sheetCell(profile, 0);
  return {first.width * shown.width / screen.width,
          (first.height * shown.height + screen.height / 2) / screen.height};
}

// A reason without the name of the molecule in front, which its line says.
std::string reasonFor(std::string reason, const std::string& label) {
  if (reason.starts_with(label + ": ")) reason.erase(0, label.size() + 2);
  if (reason.starts_with("sphera-snap: ")) reason.erase(0, 13);
  while (!reason.empty() && reason.back() == '\n') reason.pop_back();
  for (char& c : reason)
    if (c == '\n') c = ' ';
  return reason;
}

class Batch {
 public:
  Batch(const SnapOptions& options, const fs::path& folder, PictureSize spin, std::ostream& err)
      : options_(options),
        folder_(folder),
        progress_(err),
        names_(folder),
        listed_(folder),
        failures_(folder),
        pool_(options.jobs.value_or(availableCores()),
              [this](std::size_t job, const JobResult& result) { ended(job, result); }) {
    gallery_.spin = spin;
  }

  void readInput(const std::string& input);
  void finish() {
    progress_.total(taken_);
    pool_.finish();
    progress_.clear();
    checkSpools();
  }
  void stop() {
    // What a stop ends is not drawn, but it did not fail either.
    stopping_ = true;
    pool_.stopAll();
    pool_.finish();
    progress_.clear();
  }
  // Writes the list, the page and the failures; false with a message when
  // one cannot be.
  bool writeFiles(std::ostream& err);
  std::uint64_t drawn() const { return drawn_; }
  std::uint64_t skipped() const { return skipped_; }
  std::uint64_t failed() const { return failures_.size(); }
  std::uint64_t taken() const { return taken_; }

 private:
  struct Pending {
    GalleryEntry entry;
    bool resumed = false;
  };
  void molecule(Molecule molecule, std::string_view title, std::string_view fallback, int number,
                const std::string& input);
  JobResult work(Molecule& molecule, const std::string& name, bool draw) const;
  // Draws a viewer's file into NAME-sheet.png and NAME-spin.gif as a run
  // for one molecule would; nullopt when drawn, else why not.
  std::optional<std::string> drawn(const std::string& dat, const std::string& name,
                                   const std::string& label) const;
  void ended(std::size_t job, const JobResult& result);
  void checkSpools() const {
    if (trouble_) throw std::runtime_error(*trouble_);
  }
  void fail(const GalleryEntry& entry, const std::string& reason) {
    failures_.add(entry.record, shownInMessage(entry.source) + " (" + entry.name + "): " + reason);
  }
  // Whether this shard draws the record of this number.
  bool takes(std::uint64_t record) const {
    if (!options_.shard) return true;
    const auto index = static_cast<std::uint64_t>(options_.shard->index);
    return record >= index && (record - index) % options_.shard->count == 0;
  }

  const SnapOptions& options_;
  fs::path folder_;
  BatchProgress progress_;
  RecordNames names_;
  SpooledRows listed_;    // by record: name, counts and source, NUL between
  SpooledRows failures_;  // by record: its line in failures.txt
  WorkerPool pool_;
  std::uint64_t record_ = 0;  // molecules met, in every input and shard
  std::uint64_t taken_ = 0;   // this shard's
  std::uint64_t drawn_ = 0;
  std::uint64_t skipped_ = 0;
  std::map<std::size_t, Pending> pending_;  // by job, while it runs
  std::size_t jobs_ = 0;
  bool stopping_ = false;
  GalleryFolder gallery_;               // the entries not held: they are listed_
  std::optional<std::string> trouble_;  // why a spool could not be written
};

// None of the three holds a NUL: names are made safe, counts are ours and
// the source is a path.
std::string listedRow(const GalleryEntry& entry) {
  std::string row = entry.name;
  row += '\0';
  row += entry.counts;
  row += '\0';
  row += entry.source;
  return row;
}

GalleryEntry listedEntry(std::uint64_t record, const std::string& row) {
  const std::size_t name = row.find('\0');
  const std::size_t counts = row.find('\0', name + 1);
  return {record, row.substr(0, name), row.substr(name + 1, counts - name - 1),
          row.substr(counts + 1)};
}

std::optional<std::string> Batch::drawn(const std::string& dat, const std::string& name,
                                        const std::string& label) const {
  SnapOptions one = options_;
  one.inputs = {dat};
  one.input = dat;
  one.outDir.reset();
  one.sheet = (folder_ / (name + "-sheet.png")).string();
  one.spin = (folder_ / (name + "-spin.gif")).string();
  std::ostringstream said;
  std::ostringstream why;
  if (runSnap(one, said, why) == 0) return std::nullopt;
  return reasonFor(why.str(), label);
}

JobResult Batch::work(Molecule& molecule, const std::string& name, bool draw) const {
  mol2dat::Options convert = options_.convert;
  convert.input = molecule.input;
  try {
    if (!molecule.datFile.empty()) {
      if (draw) {
        if (auto why = drawn(molecule.datFile, name, molecule.label)) return {false, *why};
      }
      return {true, datCounts(molecule.datFile)};
    }
    if (!molecule.structure) {
      molecule.structure = mol2dat::fromLineNotation(molecule.smiles, "smi", molecule.label);
    }
    const mol2dat::Conversion conversion =
        mol2dat::convertReadMolecule(std::move(*molecule.structure), molecule.label, convert);
    if (!draw) return {true, conversion.counts};
    // A folder of its own for the one molecule's .DAT, removed however the
    // job ends.
    PrivateFolder scratch("sphera-gallery");
    const fs::path dat = scratch.path() / "MOLECULE.DAT";
    mol2dat::writeDatFile(dat.string(), conversion.datBytes);
    if (auto why = drawn(dat.string(), name, molecule.label)) return {false, *why};
    return {true, conversion.counts};
  } catch (const mol2dat::ConversionError& error) {
    return {false, reasonFor(error.what(), molecule.label)};
  }
}

void Batch::molecule(Molecule molecule, std::string_view title, std::string_view fallback,
                     int number, const std::string& input) {
  if (stopRequested()) throw Stopped{};
  checkSpools();
  ++record_;
  // Every shard names every molecule, so that names come out as in one run.
  const std::string name = names_.take(title, fallback);
  if (!takes(record_)) return;
  ++taken_;
  std::error_code error;
  const bool resumed = options_.resume &&
                       fs::is_regular_file(folder_ / (name + "-sheet.png"), error) &&
                       fs::is_regular_file(folder_ / (name + "-spin.gif"), error);
  const std::size_t job = jobs_++;
  // A viewer's file is one molecule, and its name says where it came from.
  const std::string source = molecule.datFile.empty() ? recordSource(input, number) : input;
  pending_[job] = {{record_, name, "", source}, resumed};
  pool_.run(job, [&] { return work(molecule, name, !resumed); });
  progress_.show(drawn_ + skipped_ + failures_.size(), failures_.size());
}

void Batch::ended(std::size_t job, const JobResult& result) {
  Pending pending = std::move(pending_.at(job));
  pending_.erase(job);
  if (!result.ok && (stopping_ || stopRequested())) return;
  // A spool that cannot be written ends the run, but not from here, where
  // a worker's end is told even while the run is being stopped.
  try {
    if (result.ok) {
      pending.entry.counts = result.text;
      listed_.add(pending.entry.record, listedRow(pending.entry));
      ++(pending.resumed ? skipped_ : drawn_);
    } else {
      fail(pending.entry, result.text);
    }
  } catch (const std::runtime_error& error) {
    if (!trouble_) trouble_ = error.what();
  }
  progress_.show(drawn_ + skipped_ + failures_.size(), failures_.size());
}

void Batch::readInput(const std::string& input) {
  try {
    readMolecules(input, options_.convert,
                  [&](Molecule&& m, std::string_view title, std::string_view fallback, int number) {
                    molecule(std::move(m), title, fallback, number, input);
                  });
  } catch (const mol2dat::ConversionError& error) {
    // The molecules after a broken one cannot be found; the next input can.
    // It is the next molecule's failure, so one shard lists it.
    if (takes(record_ + 1)) {
      const std::string reason = error.what();
      failures_.add(record_ + 1, reason.starts_with(input + ":")
                                     ? reason
                                     : shownInMessage(input) + ": " + reason);
    }
  }
}

bool Batch::writeFiles(std::ostream& err) {
  if (trouble_) {
    // Not a page that leaves out what it could not keep.
    err << "sphera-snap: " << shownInMessage(*trouble_) << "\n";
    return false;
  }
  gallery_.failed = failures_.size();
  // Written as they are read back from the spool, in the inputs' order
  // (workers finish in any order).
  const auto write = [&](const char* file, const auto& body) {
    std::optional<std::string> trouble;
    auto failed = writeFileAtomically((folder_ / file).string(), [&](std::FILE* out) {
      const auto put = [&](const std::string& text) {
        return std::fwrite(text.data(), 1, text.size(), out) == text.size();
      };
      try {
        return body(put);
      } catch (const std::runtime_error& error) {
        trouble = error.what();
        return false;
      }
    });
    if (failed && trouble) failed = *failed + " (" + *trouble + ")";
    if (failed) err << "sphera-snap: " << shownInMessage(*failed) << "\n";
    return !failed;
  };
  const auto entries = [&](const auto& put, const auto& each) {
    bool ok = true;
    listed_.forEach([&](std::uint64_t record, const std::string& row) {
      ok = ok && put(each(listedEntry(record, row)));
    });
    return ok;
  };
  bool written = write(kListName, [&](const auto& put) {
    return put(listHead(gallery_)) &&
           entries(put, [](const GalleryEntry& e) { return listLine(e); });
  });
  written =
      write(kPageName,
            [&](const auto& put) {
              return put(pageHead({gallery_}, listed_.size())) &&
                     entries(put, [&](const GalleryEntry& e) { return pageItem(e, gallery_); }) &&
                     put(pageEnd());
            }) &&
      written;
  if (failures_.empty()) {
    // What an earlier run could not draw has been drawn now.
    std::error_code ignored;
    fs::remove(folder_ / kFailuresName, ignored);
    return written;
  }
  return write(kFailuresName,
               [&](const auto& put) {
                 bool ok = true;
                 failures_.forEach(
                     [&](std::uint64_t, const std::string& line) { ok = ok && put(line + "\n"); });
                 return ok;
               }) &&
         written;
}

// The folder is made if missing (its parent must be there).
std::optional<fs::path> outputFolder(const std::string& given, std::ostream& err) {
  std::error_code error;
  const fs::path folder = fs::absolute(given);
  if (!fs::is_directory(folder, error) && !fs::create_directory(folder, error)) {
    err << "sphera-snap: " << shownInMessage(given) << ": cannot make the folder"
        << (error ? ": " + error.message() : std::string()) << "\n";
    return std::nullopt;
  }
  if (::access(folder.c_str(), W_OK) != 0) {
    err << "sphera-snap: " << shownInMessage(given)
        << ": cannot write in it: " << std::strerror(errno) << "\n";
    return std::nullopt;
  }
  return folder;
}

}  // namespace

int runBatch(const SnapOptions& options, std::ostream& out, std::ostream& err) {
  watchStopSignals(true);
  const std::optional<PictureAspect> aspect =
      options.aspect ? options.aspect : pictureAspectSetting();
  if (!aspect) return 2;
  const std::optional<fs::path> folder = outputFolder(*options.outDir, err);
  if (!folder) return 1;
  const DisplayProfile& profile = options.program == 4 ? kSphera4Profile : kSphera16Profile;

  const PictureSize spin = spinSize(profile, *aspect);
  std::optional<Batch> made;
  try {
    made.emplace(options, *folder,
                 PictureSize{spin.width * options.scale, spin.height * options.scale}, err);
  } catch (const std::runtime_error& error) {
    err << "sphera-snap: " << shownInMessage(error.what()) << "\n";
    return 1;
  }
  Batch& batch = *made;
  bool stopped = false;
  try {
    for (const std::string& input : options.inputs) batch.readInput(input);
    batch.finish();
  } catch (const Stopped&) {
    stopped = true;
  } catch (const std::runtime_error& error) {
    batch.stop();
    err << "sphera-snap: " << shownInMessage(error.what()) << "\n";
    return 1;
  }
  if (stopped || stopRequested()) batch.stop();
  const bool written = batch.writeFiles(err);
  const std::string shown = shownInMessage(*options.outDir);
  out << "sphera-snap: drew " << batch.drawn() << " of " << batch.taken()
      << (batch.taken() == 1 ? " molecule" : " molecules") << " into " << shown;
  if (batch.skipped() > 0) out << " (" << batch.skipped() << " drawn before)";
  out << "; the gallery is " << (fs::path(shown) / kPageName).string() << "\n";
  if (batch.failed() > 0) {
    err << "sphera-snap: " << batch.failed() << " could not be drawn; "
        << (fs::path(shown) / kFailuresName).string() << " says why\n";
  }
  if (stopped || stopRequested()) {
    err << "sphera-snap: interrupted; --resume carries on where this run stopped\n";
    return 1;
  }
  return written && batch.failed() == 0 ? 0 : 1;
}

int runMergeGallery(const SnapOptions& options, std::ostream& out, std::ostream& err) {
  const std::optional<fs::path> folder = outputFolder(*options.outDir, err);
  if (!folder) return 1;
  std::vector<GalleryFolder> folders;
  std::uint64_t count = 0;
  try {
    for (const std::string& given : options.inputs) {
      GalleryFolder read = readGalleryList(given);
      std::string way = fs::absolute(given).lexically_normal().lexically_relative(*folder).string();
      if (way.empty() || way == ".")
        way.clear();
      else if (!way.ends_with('/'))
        way += '/';
      read.folder = way;
      count += read.entries.size();
      folders.push_back(std::move(read));
    }
  } catch (const std::runtime_error& error) {
    err << "sphera-snap: " << shownInMessage(error.what()) << "\n";
    return 1;
  }
  const std::string page = galleryPage(folders);
  const auto failed = writeFileAtomically((*folder / kPageName).string(), [&](std::FILE* file) {
    return std::fwrite(page.data(), 1, page.size(), file) == page.size();
  });
  if (failed) {
    err << "sphera-snap: " << shownInMessage(*failed) << "\n";
    return 1;
  }
  out << "sphera-snap: " << (fs::path(shownInMessage(*options.outDir)) / kPageName).string()
      << " shows " << count << (count == 1 ? " molecule" : " molecules") << " of " << folders.size()
      << (folders.size() == 1 ? " folder" : " folders") << "\n";
  return 0;
}

}  // namespace sphera::snap
