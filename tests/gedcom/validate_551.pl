#!/usr/bin/perl
# validate_551.pl FILE: FILE read by Debian's libgedcom-perl with its GEDCOM
# 5.5.1 grammar and validated. Prints every complaint of the reading and of
# the validation (they come as Perl warnings), then "valid" when there was
# none and validate was true, else "invalid".
use strict;
use warnings;
use Gedcom;

my @complaints;
local $SIG{__WARN__} = sub { push @complaints, @_ };
my $ged = Gedcom->new(gedcom_file => $ARGV[0], grammar_version => "5.5.1");
my $ok = $ged->validate;
print @complaints;
print $ok && !@complaints ? "valid\n" : "invalid\n";
