#!/usr/bin/perl
# A stand-in for the update service on the loopback address: answers every request with
# the reply in REPLY-FILE (read afresh each time) and appends each request's first line and body to LOG.
#   update-service.pl REPLY-FILE LOG     (prints the port it listens on, then serves)
use strict;
use warnings;
use IO::Socket::INET;

my ($reply_file, $log) = @ARGV;
die "usage: update-service.pl REPLY-FILE LOG\n" unless defined $log;

# Read for every request, so that the caller can change the answer between requests.
sub reply {
  open(my $rf, '<', $reply_file) or return '';
  my $text = do { local $/; <$rf> };
  close($rf);
  return $text;
}

my $server = IO::Socket::INET->new(LocalAddr => '127.0.0.1', LocalPort => 0, Listen => 5, ReuseAddr => 1)
  or die "update-service: cannot listen: $!\n";
$| = 1;
print $server->sockport(), "\n";

while (my $client = $server->accept()) {
  $client->autoflush(1);
  my ($request, $length) = ('', 0);
  while (my $line = <$client>) {
    $request = $line if $request eq '';
    $length = $1 if $line =~ /^Content-Length:\s*(\d+)/i;
    last if $line =~ /^\r?\n$/;
  }
  my $body = '';
  read($client, $body, $length) if $length > 0 && $length < 65536;
  if (open(my $lf, '>>', $log)) {
    $request =~ s/\r?\n$//;
    print $lf "$request\n$body\n";
    close($lf);
  }
  my $reply = reply();
  print $client "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
    . length($reply) . "\r\nConnection: close\r\n\r\n$reply";
  close($client);
}
