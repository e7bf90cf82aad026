// The folder gnimport writes into, and the writing of the four files.
//
// OUTDIR is a new folder (made, with the folders above it that are
// missing) or an existing one that holds none of the four file names in any
// case: a database there, or part of one, is never written over. The four
// files go through the host layer's one writer, all four or none
// (write_database_images); if they cannot all be written whole, nothing is
// left of them (and the folder is removed again if this run made it).
#ifndef GN_TOOLS_IMPORT_OUTPUT_H_
#define GN_TOOLS_IMPORT_OUTPUT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gedcom_import.h"

// "" when OUTDIR may take the files, else why not (a sentence).
std::string check_output_folder(const std::string& dir);

// True for a path that names one of the four files in OUTDIR (any case).
bool names_a_database_file(const std::string& dir, const std::string& path);

// True when both paths name one file that is there (through a link or
// another spelling of its path too): an output that would replace an input.
bool same_existing_file(const std::string& a, const std::string& b);

// Writes the four files into OUTDIR (made when missing). "" on success,
// else the failure (a sentence), with nothing left behind.
std::string write_database_files(const std::string& dir, const std::vector<uint8_t> files[kImportFileCount]);

#endif  // GN_TOOLS_IMPORT_OUTPUT_H_
