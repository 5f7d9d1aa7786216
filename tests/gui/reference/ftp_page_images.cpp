// The FTP page's reference images.
