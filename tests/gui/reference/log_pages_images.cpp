// The log setup pages' reference images.
